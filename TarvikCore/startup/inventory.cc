/*
 * Gathers a Mac's startup items into one list by running a reader for each kind of place. `look`
 * calls the launchd, bundle, hook and crontab readers in a fixed order, keeps the places that
 * could not be opened beside the items, joins the parts and only then records the files seen for
 * each item. The smaller methods wrap the optional functions and the app index, so that callers
 * such as the launchd reader get a plain answer when a field is empty. State lives in the
 * inventory's own fields, which these const methods read and do not change.
 */
#include "TarvikCore/startup/inventory.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "TarvikCore/startup/cron_lines.h"
#include "TarvikCore/startup/launchd_jobs.h"
#include "TarvikCore/startup/other_sources.h"
#include "base/digest.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Parts = std::vector<std::string>;
using rimvale::Node;
using ItemKind = StartupItem::Kind;

// The nodes of a folder of the given kind whose names end with `extension`, exact case.
std::vector<Node> nodesIn(const Inventory& inventory, const ItemPath& folder, Node::Kind kind,
                          std::string_view extension) {
  std::vector<Node> found;
  const auto children = inventory.fs->lentChildren(folder);
  for (const Node& node : *children)
    if (node.kind == kind && node.path.string().ends_with(extension)) found.push_back(node);
  return found;
}

// The parts' items in order, in one list made at its final size: a look's list is large (over a
// kilobyte an item), and growing it step by step would leave the heap's top pages to be given
// back and taken again on every look.
std::vector<StartupItem> joined(std::vector<std::vector<StartupItem>> parts) {
  std::size_t count = 0;
  for (const std::vector<StartupItem>& part : parts) count += part.size();
  std::vector<StartupItem> items;
  items.reserve(count);
  for (std::vector<StartupItem>& part : parts)
    items.insert(items.end(), std::make_move_iterator(part.begin()),
                 std::make_move_iterator(part.end()));
  return items;
}

// The files a hold of `item` moves as this look read them: its own file, with the digest of
// its bytes where it is a file read whole, and its program.
std::vector<SeenFile> seenFilesOf(const rimvale::FileSystem& fs, const StartupItem& item) {
  // Own file first, then the program. A file with no node is left out, so the result can hold two
  // entries, one or none.
  std::vector<SeenFile> seen;
  if (auto node = fs.node(item.path)) {
    std::optional<std::string> sha256;
    // A folder, a link or a special node keeps its entry without a digest, since no bytes are read
    // for it here. The same holds for a file whose contents are not lent within the limit.
    if (node->kind == Node::Kind::file && !node->special) {
      const auto bytes = fs.lentContents(item.path, rimvale::FileSystem::kPlistLimit);
      if (bytes) {
        base::Sha256 hash;
        const std::span<const std::uint8_t> view = *bytes;
        hash.update(view.data(), view.size());
        sha256 = base::hexLower(hash.finish());
      }
    }
    seen.push_back({.node = std::move(*node), .sha256 = std::move(sha256)});
  }
  // An item whose program is its own file gets one entry, the one with the digest, and not a
  // second without it.
  if (item.program && *item.program != item.path) {
    if (auto node = fs.node(*item.program))
      seen.push_back({.node = std::move(*node), .sha256 = std::nullopt});
  }
  return seen;
}

}  // namespace

// Members not named here, such as the facts, the rule hits and the seen files, start from their
// own defaults.
StartupItem newItem(StartupItem::Kind kind, const ItemPath& path, base::Date added) {
  return StartupItem{.kind = kind,
                     .path = path,
                     .label = std::nullopt,
                     .program = std::nullopt,
                     .interpreter = std::nullopt,
                     .inlineScript = false,
                     .arguments = {},
                     .insertedLibraries = {},
                     .programExists = true,
                     .isScript = false,
                     .added = added,
                     .signature = std::nullopt,
                     .owner = std::nullopt,
                     .unreadable = false,
                     .place = std::nullopt,
                     .downloadedBy = std::nullopt};
}

StartupRead Inventory::look() const {
  std::vector<std::vector<StartupItem>> parts;
  std::vector<UnopenedPlace> unopened;
  // Splits one reader's answer over the two lists. Both grow in call order, so the calls below
  // decide the order of the items and of the unopened places alike.
  const auto take = [&](StartupRead read) {
    parts.push_back(std::move(read.items));
    unopened.insert(unopened.end(), read.unopened.begin(), read.unopened.end());
  };
  const std::pair<ItemPath, ItemKind> launchdFolders[] = {
      {roots.library().appending("LaunchAgents"), ItemKind::userAgent},
      {roots.localLibrary.appending("LaunchAgents"), ItemKind::allUsersAgent},
      {roots.localLibrary.appending("LaunchDaemons"), ItemKind::daemon}};
  for (const auto& [folder, kind] : launchdFolders) take(readLaunchdFolder(*this, folder, kind));

  std::vector<StartupItem> bundled;
  for (const rimvale::AppIdentity& app : installedApps()) {
    // Skips the app's login items and its system extensions together.
    if (app.signature.isApple) continue;
    const ItemPath library = app.path.appending(Parts{"Contents", "Library"});
    for (const Node& node :
         nodesIn(*this, library.appending("LoginItems"), Node::Kind::folder, ".app"))
      bundled.push_back(readBundleItem(*this, node, ItemKind::appLoginItem, app));
    for (const Node& node : nodesIn(*this, library.appending("SystemExtensions"),
                                    Node::Kind::folder, ".systemextension"))
      bundled.push_back(readBundleItem(*this, node, ItemKind::systemExtension, app));
  }
  for (const Node& node :
       nodesIn(*this, roots.localLibrary.appending("Extensions"), Node::Kind::folder, ".kext"))
    bundled.push_back(readKernelExtension(*this, node));
  parts.push_back(std::move(bundled));

  take(readLoginHooks(*this));
  take(readCronItems(*this));
  std::vector<StartupItem> items = joined(std::move(parts));
  // Done last, for items of every source, because it needs the final path and program that the
  // readers have set.
  for (StartupItem& item : items) item.seenFiles = seenFilesOf(*fs, item);
  return StartupRead{.items = std::move(items), .unopened = std::move(unopened)};
}

// Runs a full look on each call and drops the unopened places; a caller that needs both should
// call `look` once.
std::vector<StartupItem> Inventory::items() const { return look().items; }

bool Inventory::isRefused(const ItemPath& path) const { return refused && refused(path); }

std::optional<DownloadMark> Inventory::markOf(const ItemPath& path) const {
  // When `marks` is set its answer is final: even if it gives nothing, `downloadedBy` is not
  // asked.
  if (marks) return marks(path);
  const auto app = downloadedBy ? downloadedBy(path) : std::nullopt;
  if (!app) return std::nullopt;
  return DownloadMark{.app = app, .download = true, .whereFrom = std::nullopt};
}

std::optional<Provenance> Inventory::provenanceAt(const ItemPath& path) const {
  return provenance ? provenance(path) : std::nullopt;
}

bool Inventory::othersCanChange(const Node& node) const {
  // The bit 02 is the write permission for others. With `user` 501, a file owned by 501 with mode
  // 0644 gives false, the same file with mode 0666 gives true, and one owned by 502 gives true
  // whatever its mode. Root's ownership alone never counts.
  return (node.mode & 02) != 0 || (node.owner != 0 && node.owner != user);
}

const rimvale::InstalledApps::Apps& Inventory::installedApps() const {
  // The method returns a reference, so the empty list has to outlive the call.
  static const rimvale::InstalledApps::Apps none;
  return apps ? apps->apps() : none;
}

}  // namespace tarvik
