/*
 * Walks a removal run backwards, testing each entry against the disk before a Trash is asked to
 * move it. Entries moved with administrator rights are gathered and handed over in one call at the
 * end. Each entry lands in exactly one of the two result lists.
 */
#include "RimvaleCore/removal/put_back.h"

#include <optional>

namespace rimvale {
namespace {

bool isUnsafe(const JournalEntry& entry, const FileSystem& fs) {
  return entry.original.hasDotParts() || entry.trashed.hasDotParts() ||
         fs.linkOnTheWay(entry.original);
}

}  // namespace

PutBack::PutBack(std::shared_ptr<const FileSystem> fs, std::shared_ptr<Trash> trash,
                 std::shared_ptr<Trash> rootTrash)
    : fs_(std::move(fs)), trash_(std::move(trash)), rootTrash_(std::move(rootTrash)) {}

PutBack::Result PutBack::run(const JournalRun& run) const {
  Result result;
  std::vector<JournalEntry> batch;
  // Last entry first. Reverse iterators, not std::views::reverse, which clang 14 rejects over
  // libstdc++ 12's containers.
  for (auto it = run.entries.rbegin(); it != run.entries.rend(); ++it) {
    const JournalEntry& entry = *it;
    if (isUnsafe(entry, *fs_)) {
      result.refused.push_back({entry, Why::failed});
      continue;
    }
    if (fs_->exists(entry.original)) {
      result.refused.push_back({entry, Why::occupied});
      continue;
    }
    const std::optional<Node> trashed = fs_->node(entry.trashed);
    // A recorded fileID of 0 skips the identity test, so presence is enough; otherwise another
    // file under the same trashed path, say 7 recorded and 9 found, counts as not in the Trash.
    if (!trashed || (entry.fileID != 0 && entry.fileID != trashed->fileID)) {
      result.refused.push_back({entry, Why::notInTrash});
      continue;
    }
    if (entry.viaHelper) {
      if (rootTrash_) {
        batch.push_back(entry);
      } else {
        result.refused.push_back({entry, Why::inFinder});
      }
      continue;
    }
    // A value returned by restore means failure; an empty one means the item is back.
    if (trash_->restore(entry.trashed, entry.original)) {
      result.refused.push_back({entry, Why::failed});
    } else {
      result.restored.push_back(entry);
    }
  }
  if (batch.empty()) return result;

  std::vector<Trash::Return> items;
  for (const JournalEntry& entry : batch) items.push_back({entry.trashed, entry.original});
  const std::vector<RestoreResult> outcomes = rootTrash_->restoreAll(items);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    // Outcomes pair with the batch by position; an entry beyond the end of a shorter answer counts
    // as not restored.
    const bool restored = i < outcomes.size() && !outcomes[i];
    if (restored) {
      result.restored.push_back(batch[i]);
    } else {
      result.refused.push_back({batch[i], Why::inFinder});
    }
  }
  return result;
}

}  // namespace rimvale
