/*
 * Moves the items of an approved preview and turns each outcome into a journal entry or a skip.
 * The loop in `run` passes an item through `check` and then the caller's `before` hook; one that
 * gets past both either moves at once through the user's Trash or waits in a batch that goes to
 * the root Trash after the loop. A failed check or move becomes a skip and the run goes on.
 */
#include "RimvaleCore/removal/remover.h"

#include <string>
#include <utility>
#include <vector>

namespace rimvale {
namespace {

constexpr const char* kNoAnswer = "The Trash gave no answer for this item.";

// Owner, mode, size and file id come from the match as it was found; they are not read again after
// the move.
JournalEntry entryFor(const Match& match, const ItemPath& trashed, bool viaHelper) {
  return JournalEntry{.original = match.path,
                      .trashed = trashed,
                      .owner = match.node.owner,
                      .mode = match.node.mode,
                      .size = match.size,
                      .fileID = match.node.fileID,
                      .kind = match.kind,
                      .viaHelper = viaHelper};
}

// Another file put at the same path shows in `fileID`, and one edited in place shows in `modified`
// or `bytes`.
bool sameItem(const Node& now, const Match& match) {
  const Node& then = match.node;
  return now.fileID == then.fileID && now.kind == then.kind && now.modified == then.modified &&
         now.bytes == then.bytes;
}

// Records the outcome of one move.
void record(const Match& match, const TrashResult& result, bool viaHelper, JournalRun& run) {
  if (const ItemPath* trashed = std::get_if<ItemPath>(&result)) {
    run.entries.push_back(entryFor(match, *trashed, viaHelper));
  } else {
    run.skipped.push_back(
        {match.path, Skip::Why::failed, std::get<FileFailure>(result).description});
  }
}

}  // namespace

Remover::Remover(std::shared_ptr<const FileSystem> fs, std::shared_ptr<Trash> trash, Safety safety,
                 std::shared_ptr<Trash> rootTrash, std::function<base::Date()> clock)
    : fs_(std::move(fs)),
      trash_(std::move(trash)),
      safety_(std::move(safety)),
      rootTrash_(std::move(rootTrash)),
      clock_(std::move(clock)) {}

// The first failing test names the reason, so the order matters: an item that is gone is reported
// as `notFound`, whatever the later tests would say.
std::optional<Skip::Why> Remover::check(const Match& match,
                                        const std::set<ItemPath>& stillMatching) const {
  const std::optional<Node> now = fs_->node(match.path);
  if (!now) return Skip::Why::notFound;
  if (safety_.refusal(match.path) && !isReceiptRecord(match, safety_.roots())) {
    return Skip::Why::refused;
  }
  if (fs_->linkOnTheWay(match.path)) return Skip::Why::refused;
  const Trash* taker = match.needsRoot ? rootTrash_.get() : trash_.get();
  // A missing root Trash does not stop an item here. It passes on to the batch in `run`, which
  // refuses it after the `before` hook has been called.
  if (taker != nullptr && !taker->hasTrash(match.path)) return Skip::Why::noTrash;
  if (!sameItem(*now, match)) return Skip::Why::changed;
  // A folder's own date need not change when something deep inside it does, so the whole size is
  // measured again, after the cheaper tests.
  if (now->isFolder() && fs_->size(match.path) != match.size) return Skip::Why::changed;
  if (!stillMatching.contains(match.path)) return Skip::Why::noLongerMatches;
  return std::nullopt;
}

JournalRun Remover::run(const Approval& approval, const std::set<ItemPath>& stillMatching,
                        const Hooks& hooks) const {
  const Plan& plan = approval.preview().plan();
  std::set<ItemPath> systemParts;
  if (rootTrash_) {
    for (const AppIdentity& app : plan.apps()) {
      if (!app.systemExtensions.empty()) systemParts.insert(app.path);
    }
  }

  std::vector<std::string> names;
  std::vector<std::string> ids;
  std::vector<std::optional<std::string>> teams;
  for (const AppIdentity& app : plan.apps()) {
    names.push_back(app.shownName());
    ids.push_back(app.bundleID);
    teams.push_back(app.teamID());
  }
  // The clock is read once, before the first move, so the whole run carries a single date.
  JournalRun run = JournalRun::make(plan.purpose(), std::move(names), std::move(ids), {}, {},
                                    clock_(), std::move(teams));

  std::size_t handled = 0;
  std::vector<Match> rootBatch;
  for (const Match& match : approval.preview().moving()) {
    if (hooks.stop()) {
      run.skipped.push_back({match.path, Skip::Why::stopped});
      // The loop goes on after a stop so that the items left over are recorded as skipped too;
      // they do not advance `progress`.
      continue;
    }
    if (const std::optional<Skip::Why> why = check(match, stillMatching)) {
      run.skipped.push_back({match.path, *why});
    } else if (std::optional<Skip> skip = hooks.before(match)) {
      run.skipped.push_back(std::move(*skip));
    } else if (match.needsRoot || systemParts.contains(match.path)) {
      // Batched items are not counted until the batch is done: with five items, two of them
      // batched, `progress` gets 1, 2, 3 and then 5.
      rootBatch.push_back(match);
      continue;
    } else {
      record(match, trash_->trash(match.path), false, run);
    }
    hooks.progress(++handled);
  }
  if (rootBatch.empty()) return run;

  if (hooks.stop()) {
    for (const Match& match : rootBatch) run.skipped.push_back({match.path, Skip::Why::stopped});
    return run;
  }
  if (!rootTrash_) {
    for (const Match& match : rootBatch) run.skipped.push_back({match.path, Skip::Why::refused});
  } else {
    std::vector<ItemPath> paths;
    for (const Match& match : rootBatch) paths.push_back(match.path);
    const std::vector<TrashResult> results = rootTrash_->trashAll(paths);
    for (std::size_t i = 0; i < rootBatch.size(); ++i) {
      // A form that answers for fewer items than it was given leaves the rest unaccounted for.
      const TrashResult result =
          i < results.size() ? results[i] : FileFailure{FileError::fileNoSuchFile, kNoAnswer};
      // A bundle batched only for its app's system extension has `needsRoot` false, so its entry
      // gets `viaHelper` false although the root Trash moved it.
      record(rootBatch[i], result, rootBatch[i].needsRoot, run);
    }
  }
  hooks.progress(handled + rootBatch.size());
  return run;
}

}  // namespace rimvale
