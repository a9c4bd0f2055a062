/*
 * Records what a startup item's files look like when the user trusts it, and later compares that
 * record with the disk. `pin` makes one record, and `batch` and `moveOver` apply it to many
 * entries under their own conditions. `states` matches records to present items by id and runs
 * `check`, which stops at the first difference. Both directions read content through `contentOf`,
 * so a file is measured the same way when pinned and when checked. No state is kept between calls.
 */
#include "TarvikCore/trust/trust.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "base/digest.h"

namespace tarvik {
namespace {

using rimvale::FileSystem;
using rimvale::ItemPath;
using rimvale::Node;

// `bytes` is counted from the pieces that were hashed, not taken from the node, so size and digest
// describe the same read even if the file changes after the first look.
struct Content {
  std::int64_t bytes;
  std::string sha256;
};

// The size and digest of a regular file of at most the content limit, hashed piece by piece.
std::optional<Content> contentOf(const FileSystem& fs, const ItemPath& path) {
  const auto node = fs.node(path);
  // Turns away a link, a folder or an oversized file before any reading starts. The limit is
  // passed to `readPieces` as well, since the file may grow in between.
  if (!node || node->kind != Node::Kind::file || node->bytes > Trust::kContentLimit) {
    return std::nullopt;
  }
  try {
    base::Sha256 hash;
    std::int64_t bytes = 0;
    const bool read =
        fs.readPieces(path, Trust::kContentLimit, [&](std::span<const std::uint8_t> piece) {
          hash.update(piece.data(), piece.size());
          bytes += static_cast<std::int64_t>(piece.size());
        });
    if (!read) return std::nullopt;
    return Content{.bytes = bytes, .sha256 = base::hexLower(hash.finish())};
  } catch (const std::runtime_error&) {
    // A read that throws ends like one that returns false: no content. `pin` then refuses the
    // item, and `checkFile` reports a change.
    return std::nullopt;
  }
}

// A path-only file gets size 0 and an empty digest as placeholders; `checkFile` must test
// `byPathOnly` before it compares content.
std::optional<PinnedFile> pinned(const PinFile& file, const FileSystem& fs) {
  if (file.byPathOnly) {
    return PinnedFile{.path = file.path,
                      .role = file.role,
                      .bytes = 0,
                      .sha256 = "",
                      .link = file.link,
                      .byPathOnly = true};
  }
  auto content = contentOf(fs, file.path);
  if (!content) return std::nullopt;
  return PinnedFile{.path = file.path,
                    .role = file.role,
                    .bytes = content->bytes,
                    .sha256 = std::move(content->sha256),
                    .link = file.link};
}

std::optional<base::Date> modifiedAt(const FileSystem& fs, const ItemPath& path) {
  const auto node = fs.node(path);
  return node ? std::optional(node->modified) : std::nullopt;
}

PinState changedAt(const FileSystem& fs, const ItemPath& path) {
  return PinState::changed(path, modifiedAt(fs, path));
}

// Where a link leads now, following at most the link limit of links.
ItemPath leadsTo(const FileSystem& fs, ItemPath path) {
  // The step limit ends a loop of links. A link that is gone stops at once and yields its own
  // path, which differs from the pinned file and so counts as a change.
  for (int step = 0; step < Trust::kLinkLimit; ++step) {
    const auto node = fs.node(path);
    if (!node || node->kind != Node::Kind::link) break;
    const auto target = fs.linkTarget(path);
    if (!target) break;
    path = target->resolvingDots();
  }
  return path;
}

// An empty result means that this file passed.
std::optional<PinState> checkFile(const PinnedFile& file, const FileSystem& fs) {
  if (file.link && leadsTo(fs, *file.link) != file.path) return changedAt(fs, *file.link);
  if (file.byPathOnly == true) {
    if (!fs.node(file.path)) return PinState::changed(file.path, std::nullopt);
    return std::nullopt;
  }
  const auto content = contentOf(fs, file.path);
  // Missing content counts as a change too: the file may be gone, unreadable or over the limit
  // now.
  if (!content || content->bytes != file.bytes || content->sha256 != file.sha256) {
    return changedAt(fs, file.path);
  }
  return std::nullopt;
}

PinState check(const TrustedItem& trusted, const StartupItem& item, const FileSystem& fs) {
  // With no file pinned nothing can be compared, whatever the item pins now: it is no change.
  if (trusted.files.empty()) return PinState::nothingPinned();
  for (const PinnedFile& file : trusted.files) {
    if (auto state = checkFile(file, fs)) return *state;
  }
  // A signer that was recorded and is absent now also differs. The change has to name a file, so
  // without an interpreter path the check moves on.
  if (trusted.interpreterSigner && item.interpreterSigner != trusted.interpreterSigner &&
      item.interpreterPath) {
    return changedAt(fs, *item.interpreterPath);
  }
  // Finds files the item has gained. With A and B pinned and A and C listed now, the loop above
  // has already checked A and B, and this one reports C.
  std::set<ItemPath> pinnedPaths;
  for (const PinnedFile& file : trusted.files) pinnedPaths.insert(file.path);
  for (const PinFile& file : item.pinFiles) {
    if (!pinnedPaths.contains(file.path)) return changedAt(fs, file.path);
  }
  return PinState::unchanged();
}

}  // namespace

std::optional<TrustedItem> Trust::pin(const StartupEntry& entry, const FileSystem& fs,
                                      base::Date now, bool movedFromIgnore) {
  const StartupItem& item = entry.item;
  if (entry.worked.level == Level::known || item.unreadable) return std::nullopt;
  std::vector<PinnedFile> files;
  for (const PinFile& file : item.pinFiles) {
    auto made = pinned(file, fs);
    // One file that cannot be pinned drops the whole item, so a record never covers only some of
    // its files. An item that lists no files still gets a record, which `check` later reports as
    // `nothingPinned`.
    if (!made) return std::nullopt;
    files.push_back(std::move(*made));
  }
  std::vector<Reason::Kind> kinds;
  for (const Reason& reason : entry.worked.reasons) kinds.push_back(reason.kind);
  return TrustedItem{.id = item.id(),
                     .name = item.name(),
                     .trusted = now,
                     .level = entry.worked.level,
                     .reasons = std::move(kinds),
                     .files = std::move(files),
                     .movedFromIgnore = movedFromIgnore,
                     .goneSince = std::nullopt,
                     .interpreterSigner = item.interpreterSigner};
}

Trust::Batch Trust::batch(const std::vector<StartupEntry>& entries, const FileSystem& fs,
                          base::Date now) {
  Batch batch;
  for (const StartupEntry& entry : entries) {
    // The level is tested first, so files of entries at `suspicious` or above are not hashed.
    // Entries that `pin` refuses join them in `left`.
    auto made = entry.worked.level < Level::suspicious ? pin(entry, fs, now, false) : std::nullopt;
    if (made) {
      batch.pins.push_back(std::move(*made));
    } else {
      batch.left.push_back(entry);
    }
  }
  return batch;
}

Trust::MovedOver Trust::moveOver(const std::map<std::string, std::string>& ignored,
                                 const std::vector<StartupEntry>& entries, const FileSystem& fs,
                                 base::Date now) {
  // Holds pointers into `entries`, valid for this call. The stable sort keeps entries of equal
  // name in their given order.
  std::vector<std::pair<std::string, const StartupEntry*>> byName;
  for (const StartupEntry& entry : entries) byName.emplace_back(entry.item.name(), &entry);
  std::stable_sort(byName.begin(), byName.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  MovedOver result;
  for (const auto& [name, entry] : byName) {
    std::string key = entry->item.ignoreKey();
    if (!ignored.contains(key)) continue;
    auto made = pin(*entry, fs, now, true);
    if (!made) continue;
    result.pins.push_back(std::move(*made));
    // Added only after the pin succeeded, which keeps both lists parallel. Two entries with the
    // same ignore key give two pins and list the key twice.
    result.moved.push_back(std::move(key));
  }
  return result;
}

std::map<std::string, PinState> Trust::states(const TrustList& list,
                                              const std::vector<StartupItem>& items,
                                              const FileSystem& fs) {
  // `emplace` keeps the first item of an id, while `insert_or_assign` below lets the last trusted
  // record of an id win.
  std::unordered_map<std::string, const StartupItem*> present;
  for (const StartupItem& item : items) present.emplace(item.id(), &item);
  std::map<std::string, PinState> states;
  for (const TrustedItem& trusted : list.items) {
    const auto found = present.find(trusted.id);
    states.insert_or_assign(
        trusted.id, found == present.end() ? PinState::gone() : check(trusted, *found->second, fs));
  }
  return states;
}

}  // namespace tarvik
