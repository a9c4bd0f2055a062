/*
 * Turns a folder of receipts into a map from each installed path to the receipts that list it,
 * then answers lookups from memory. `read` fills `receipts_` and `listed_` in step, since the map
 * holds positions in the vector. `listing` turns those positions into pointers, and `fileInfo`
 * formats what they point to.
 */
#include "platform/receipts/receipt_index.h"

namespace platform {

ReceiptIndex ReceiptIndex::read(const ReceiptFolder& folder, std::size_t mostPaths,
                                std::size_t mostText) {
  const ReceiptFolder receipts = folder.keepingItsFolder();
  ReceiptIndex index;
  std::size_t paths = 0;
  std::size_t text = 0;
  for (const std::string& identifier : receipts.identifiers()) {
    // After the first receipt left out, the rest are counted without being read, so the count can
    // include damaged ones.
    if (index.leftOut_ > 0) {
      ++index.leftOut_;
      continue;
    }
    auto info = receipts.info(identifier);
    if (!info || info->identifier != identifier) continue;
    auto files = receipts.files(identifier);
    if (!files) continue;
    std::vector<std::string> installed = ReceiptFolder::installedPaths(*info, std::move(*files));
    paths += installed.size();
    for (const std::string& path : installed) text += path.size();
    // Checked before the receipt's first path enters the map, so a receipt is indexed whole or not
    // at all. With mostPaths 10 and receipts of 6, 4 and 1 paths, the first two fit and the third
    // brings the sum to 11.
    if (paths > mostPaths || text > mostText) {
      index.leftOut_ = 1;
      continue;
    }
    // The place this receipt takes when it is pushed after the loop; nothing may be pushed in
    // between.
    const auto position = static_cast<std::uint32_t>(index.receipts_.size());
    for (std::string& path : installed) {
      // Positions only grow from receipt to receipt, so a repeat can only be the last entry and
      // the list stays ascending.
      std::vector<std::uint32_t>& listing = index.listed_[std::move(path)];
      // A bill that names a path twice lists it once.
      if (listing.empty() || listing.back() != position) listing.push_back(position);
    }
    index.receipts_.push_back(std::move(*info));
  }
  return index;
}

std::vector<const ReceiptInfo*> ReceiptIndex::listing(std::string_view relative) const {
  std::vector<const ReceiptInfo*> infos;
  const auto found = listed_.find(relative);
  if (found == listed_.end()) return infos;
  infos.reserve(found->second.size());
  // The pointers lead into `receipts_`, so they must not outlive the index.
  for (const std::uint32_t position : found->second) infos.push_back(&receipts_[position]);
  return infos;
}

std::optional<std::string> ReceiptIndex::fileInfo(std::string_view relative) const {
  const std::vector<const ReceiptInfo*> infos = listing(relative);
  if (infos.empty()) return std::nullopt;
  // Appended piece by piece: no piece is built on its own.
  std::string text = "volume: /\npath: /";
  text.append(relative).append("\n");
  for (const ReceiptInfo* info : infos) {
    text.append("\npkgid: ").append(info->identifier);
    text.append("\npkg-version: ").append(info->version).append("\n");
    if (info->installTime)
      text.append("install-time: ").append(std::to_string(*info->installTime)).append("\n");
  }
  return text;
}

}  // namespace platform
