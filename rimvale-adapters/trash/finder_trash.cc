/*
 * Moves items to the Trash and back by running scripts, and then works out each item's result from
 * the disk or from the script's printed lines. Items are recognised by device and file number,
 * noted before a script runs, because their paths and names may change. The single-item calls go
 * through the batch forms, which return results in the order of their input. Putting back splits a
 * batch into one privileged run and one Finder run per destination folder.
 */
#include "rimvale-adapters/trash/finder_trash.h"

#include <unistd.h>

#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "RimvaleCore/text/words.h"
#include "base/main_thread.h"
#include "base/number_text.h"
#include "base/process_runner.h"
#include "base/text.h"
#include "platform/finder/finder_scripts.h"
#include "rimvale-adapters/trash/trash_folder.h"

namespace rimvale {
namespace {

// The runner waits as long as the scripts do, which give the Finder and the prompt 900 s.
constexpr double kRunnerSeconds = 24 * 3600;
// Links followed at most where a folder is looked at through them.
constexpr int kLinkHops = 40;

// What identifies an item across volumes.
using Identity = std::pair<std::int32_t, std::uint64_t>;

// The name is left out because the Trash may rename an item; the device is included because file
// numbers repeat between volumes.
Identity identityOf(const Node& node) { return {node.device, node.fileID}; }

// The node at `path` with its links followed, as `stat` sees it.
std::optional<Node> followed(const DiskFileSystem& disk, const ItemPath& path) {
  auto node = disk.node(path);
  // The hop limit ends a circle of links: with a pointing to b and b to a, the node is still a
  // link after 40 hops and the result is empty. A target that can't be read ends the loop too.
  for (int hop = 0; node && node->isLink() && hop < kLinkHops; ++hop) {
    const auto target = disk.linkTarget(node->path);
    node = target ? disk.node(*target) : std::nullopt;
  }
  if (node && node->isLink()) return std::nullopt;
  return node;
}

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> found;
  // Empty lines are dropped: "a\n\nb" gives "a" and "b". Since `start` moves past each newline, it
  // ends beyond the text size, which stops the loop.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) found.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return found;
}

// The positions of the root script's "ok N" lines.
std::vector<std::int64_t> okPositions(std::string_view out) {
  std::vector<std::int64_t> positions;
  for (const std::string& line : lines(out)) {
    if (!line.starts_with("ok ")) continue;
    // A line whose rest is not a strict decimal is skipped, so it marks no item as done; the range
    // is checked by the caller.
    if (const auto position = base::strictDecimal(std::string_view(line).substr(3)))
      positions.push_back(*position);
  }
  return positions;
}

}  // namespace

// `system_` is built from `setup_`, not from the moved-from parameter, so `setup_` must stay
// declared before it.
FinderTrash::FinderTrash(Setup setup)
    : setup_(std::move(setup)), system_(setup_.disk, setup_.home) {}

FinderTrash::Run FinderTrash::live(const platform::MacChoice& mac, platform::MacTools tools) {
  // The choice and the tools are captured by value, so the runner may outlive the arguments of
  // this call.
  return [mac, tools = std::move(tools)](const std::string& script,
                                         const std::vector<std::string>& arguments) -> Printed {
    const auto program = tools.program("/usr/bin/osascript");
    if (!program) return {"", "there is no script runner here"};
    // The order matters: the Mac's switches come first, then "-", which makes `osascript` read the
    // script from standard input, then the script's own arguments.
    std::vector<std::string> all{std::string(platform::kMacSwitch), mac.folder,
                                 std::string(platform::kMacUserSwitch), mac.user, "-"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const auto end = base::runProcessToEnd({.executable = *program,
                                            .arguments = std::move(all),
                                            .limit = kRunnerSeconds,
                                            .keepError = true,
                                            .input = script});
    if (!end) return {"", "the script runner could not be started"};
    return {end->output, base::trimmingWhitespaceAndNewlines(end->error)};
  };
}

bool FinderTrash::hasTrash(const ItemPath& path) const { return system_.hasTrash(path); }

// `front` is valid because `trashAll` returns one result for each path, a missing one included.
TrashResult FinderTrash::trash(const ItemPath& path) { return trashAll({path}).front(); }

RestoreResult FinderTrash::restore(const ItemPath& trashed, const ItemPath& original) {
  return restoreAll({{trashed, original}}).front();
}

FileFailure FinderTrash::failureFor(const std::string& err) const {
  // The tests run in order, so an err holding both numbers counts as a cancelled password.
  const std::string text = err.find("-128") != std::string::npos    ? Words::passwordCancelled()
                           : err.find("-1743") != std::string::npos ? Words::finderNotAllowed()
                                                                    : Words::finderDidNotMove();
  return FileFailure{FileError::fileWriteNoPermission, text};
}

std::vector<TrashResult> FinderTrash::trashAll(const std::vector<ItemPath>& paths) {
  base::requireOffMainThread("FinderTrash::trashAll");
  if (paths.empty()) return {};
  const DiskFileSystem& disk = *setup_.disk;
  std::vector<std::optional<Node>> before;
  std::vector<std::string> arguments;
  for (const ItemPath& path : paths) {
    // Must be read before the request, as the path no longer leads to the item afterwards. A
    // missing item leaves an empty entry, which keeps `before` in step with `paths`.
    before.push_back(disk.node(path));
    arguments.push_back(path.string());
  }
  const Printed printed = setup_.run(platform::finderDeleteScript(), arguments);

  std::map<Identity, ItemPath> moved;
  for (const std::string& line : lines(printed.out)) {
    const ItemPath place(line);
    // A printed line counts only if something lies at that path. Keying by identity means the
    // order of the printed lines need not match the request.
    if (const auto node = disk.node(place)) moved.insert_or_assign(identityOf(*node), place);
  }
  // The item in the Trash folder of its original place, while that place is free.
  const auto searchTrash = [&](const Node& item) -> std::optional<ItemPath> {
    // Something still lying at the original path, perhaps the unmoved item itself, means the move
    // is not taken as done.
    if (disk.node(item.path)) return std::nullopt;
    const auto trash = TrashFolder::of(disk, setup_.home, item.path, ::getuid(), false);
    if (!trash) return std::nullopt;
    // Compares identities because the entry's name in the Trash can differ from the original one.
    for (const Node& entry : disk.children(trash->path))
      if (identityOf(entry) == identityOf(item)) return entry.path;
    return std::nullopt;
  };

  std::vector<TrashResult> results;
  for (const auto& item : before) {
    if (!item) {
      results.emplace_back(failureFor(printed.err));
    } else if (const auto place = moved.find(identityOf(*item)); place != moved.end()) {
      results.emplace_back(place->second);
    } else if (auto found = searchTrash(*item)) {
      results.emplace_back(*std::move(found));
    } else {
      results.emplace_back(failureFor(printed.err));
    }
  }
  return results;
}

std::vector<RestoreResult> FinderTrash::restoreAll(const std::vector<Return>& items) {
  base::requireOffMainThread("FinderTrash::restoreAll");
  // Every item starts as failed, so the early returns and the items skipped below need no result
  // of their own.
  std::vector<RestoreResult> results(items.size(), failureFor(""));
  const DiskFileSystem& disk = *setup_.disk;
  const auto trash = disk.node(setup_.trashFolder);
  if (!trash || !trash->isFolder() || trash->owner != ::getuid()) return results;
  const auto holding = followed(disk, setup_.holding);
  if (!holding) return results;

  std::vector<std::size_t> privileged;
  std::vector<std::string> triples;
  std::map<ItemPath, std::vector<std::size_t>> byFolder;
  for (std::size_t index = 0; index < items.size(); ++index) {
    const auto& [trashed, original] = items[index];
    // Checked per item: one that is refused here keeps its failure and the rest of the batch goes
    // on.
    if (trashed.parent() != setup_.trashFolder || !setup_.allowed(original)) continue;
    const auto item = disk.node(trashed);
    const auto destination = followed(disk, original.parent());
    // The item, the holding folder and the destination must share one device for the root script.
    // A `rootOwner` item that misses one of these conditions can still go by the Finder below.
    if (item && !item->isLink() && item->owner == setup_.rootOwner &&
        item->device == holding->device && destination && destination->device == holding->device) {
      privileged.push_back(index);
      // Each item adds three arguments, in the same order as `privileged`, so the script's
      // position N stands for the Nth entry there.
      triples.insert(triples.end(),
                     {std::to_string(item->fileID), trashed.name(), original.string()});
    } else if (trashed.name() == original.name() && destination) {
      byFolder[original.parent()].push_back(index);
    }
  }

  if (!privileged.empty()) {
    // Six fixed arguments come before the triples; the script receives them by position, so both
    // sides must change together.
    std::vector<std::string> arguments{Words::putBackPrompt(std::ssize(privileged)),
                                       platform::putBackShell(),
                                       setup_.holding.string(),
                                       std::to_string(setup_.rootOwner),
                                       setup_.trashFolder.string(),
                                       std::to_string(::getuid())};
    arguments.insert(arguments.end(), triples.begin(), triples.end());
    const Printed printed = setup_.run(platform::finderPutBackScript(), arguments);
    // All are marked failed with this run's error first, and the "ok" lines then clear the ones
    // that succeeded.
    for (std::size_t index : privileged) results[index] = failureFor(printed.err);
    for (const std::int64_t position : okPositions(printed.out)) {
      // Positions count from 1 within `privileged`, not within `items`: if `privileged` is {1, 4},
      // "ok 2" clears `results[4]`. Numbers outside the range are ignored.
      if (position >= 1 && position <= std::ssize(privileged))
        results[privileged[static_cast<std::size_t>(position - 1)]] = std::nullopt;
    }
  }

  for (const auto& [folder, group] : byFolder) {
    std::vector<std::string> arguments{folder.string()};
    std::vector<std::optional<Identity>> identities;
    for (std::size_t index : group) {
      arguments.push_back(items[index].trashed.string());
      // Taken before the move, while the item is still at its Trash path.
      const auto item = disk.node(items[index].trashed);
      identities.push_back(item ? std::optional(identityOf(*item)) : std::nullopt);
    }
    const Printed printed = setup_.run(platform::finderMoveScript(), arguments);
    for (std::size_t member = 0; member < group.size(); ++member) {
      const auto back = disk.node(items[group[member]].original);
      // Something at the original path is not enough, as another item of that name may lie there.
      // An item whose identity could not be read beforehand never counts as back.
      const bool itself = back && identities[member] && identityOf(*back) == *identities[member];
      results[group[member]] = itself ? RestoreResult() : RestoreResult(failureFor(printed.err));
    }
  }
  return results;
}

}  // namespace rimvale
