/*
 * Plays the Trash by sending requests to a helper through `send_` and turning its replies into
 * results. `move` finds the app's bundle identifier, then either has a receipt forgotten or has a
 * planned item trashed, stopping a launch daemon's job first. `trash` wraps `move` and reduces its
 * failure to a file error with the same text.
 */
#include "rimvale-adapters/trash/helper_trash.h"

#include <string_view>
#include <utility>

#include "base/enum_table.h"

namespace rimvale {
namespace {

constexpr std::string_view kReceiptEnding = ".plist";

HelperTrash::Failure refused(std::string text) {
  return {.kind = HelperTrash::Failure::Kind::refused, .text = std::move(text)};
}

std::string rawValue(HelperRefusal refusal) { return std::string(base::rawText(refusal)); }

}  // namespace

HelperTrash::HelperTrash(ItemPath receipts, BundleIDOf bundleID, PlannedOf planned, Send send,
                         std::shared_ptr<const FileSystem> fs)
    : receipts_(std::move(receipts)),
      bundleID_(std::move(bundleID)),
      planned_(std::move(planned)),
      send_(std::move(send)),
      fs_(std::move(fs)) {}

std::variant<ItemPath, HelperTrash::Failure> HelperTrash::move(const ItemPath& path) const {
  const auto id = bundleID_(path);
  if (!id) return refused("no app");
  // Comes before the plan lookup, so a receipt needs no planned entry.
  if (path.isInside(receipts_)) return forget(path, *id);
  const auto planned = planned_(path);
  if (!planned) return refused("not in the plan");
  // The job is stopped before its file is moved, because the label is read from that file; a
  // refused stop leaves the file in place.
  if (path.parent().name() == "LaunchDaemons") {
    if (auto failure = stopJob(path, *id)) return *std::move(failure);
  }
  // The file number, size and modification time come from the plan, not from a fresh look at the
  // disk.
  const HelperReply reply = send_({.verb = HelperVerb::trash,
                                   .bundleID = *id,
                                   .path = path.string(),
                                   .fileID = planned->fileID,
                                   .bytes = planned->bytes,
                                   .modified = planned->modified.unixSeconds()});
  if (reply.refusal) return refused(rawValue(*reply.refusal));
  // A reply without a refusal must still name the new place to count as moved.
  if (!reply.trashed) return refused("");
  return ItemPath(*reply.trashed);
}

// The receipt's package identifier is its name without ".plist"; any other file in the
// receipts folder (its bills of materials among them) is no receipt, so no other package is
// forgotten by a cut name.
std::variant<ItemPath, HelperTrash::Failure> HelperTrash::forget(const ItemPath& receipt,
                                                                 const std::string& id) const {
  const std::string name = receipt.name();
  // The size test turns away a file named just ".plist", which would give an empty identifier;
  // "org.example.tool.plist" gives "org.example.tool".
  if (name.size() <= kReceiptEnding.size() || !name.ends_with(kReceiptEnding))
    return refused("not a receipt");
  const HelperReply reply = send_({.verb = HelperVerb::forgetReceipt,
                                   .bundleID = id,
                                   .receipt = name.substr(0, name.size() - kReceiptEnding.size())});
  if (reply.refusal) return refused(rawValue(*reply.refusal));
  // Nothing was moved to a new place, so success returns the receipt's own path.
  return receipt;
}

std::optional<HelperTrash::Failure> HelperTrash::stopJob(const ItemPath& path,
                                                         const std::string& id) const {
  const auto job = fs_->plist(path);
  // Without a readable plist or a text label there is no job to name, and the move goes on.
  if (!job) return std::nullopt;
  const auto found = job->find("Label");
  if (found == job->end() || found->second.string() == nullptr) return std::nullopt;
  const std::string& label = *found->second.string();
  const HelperReply reply =
      send_({.verb = HelperVerb::stopService, .bundleID = id, .label = label});
  if (!reply.refusal) return std::nullopt;
  return refused("could not stop " + label + ": " +
                 reply.detail.value_or(rawValue(*reply.refusal)));
}

bool HelperTrash::hasTrash(const ItemPath&) const { return true; }

TrashResult HelperTrash::trash(const ItemPath& path) {
  auto moved = move(path);
  if (auto* failure = std::get_if<Failure>(&moved)) {
    return FileFailure{FileError::fileWriteUnknown, std::move(failure->text)};
  }
  return std::get<ItemPath>(moved);
}

RestoreResult HelperTrash::restore(const ItemPath&, const ItemPath&) {
  return FileFailure::of(FileError::featureUnsupported);
}

}  // namespace rimvale
