#ifndef TARVIK_TARVIKCORE_SCAN_CHANGE_JOURNAL_H_
#define TARVIK_TARVIKCORE_SCAN_CHANGE_JOURNAL_H_

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// What changed below a walk's roots since a mark of the change journal.
struct Changes {
  // Paths whose folder listing may have changed: every changed path and its parent.
  std::unordered_set<rimvale::ItemPath> folders;
  // Paths below which every folder must be listed again, in the order the journal met them,
  // repeats kept.
  std::vector<rimvale::ItemPath> subtrees;

  // Equal sets of folders, and equal subtrees element by element in order.
  friend bool operator==(const Changes&, const Changes&) = default;
};

// The history of changes to a file system, through which a walk reuses the listings of the
// walk before it for every folder that did not change. May be called from any thread.
//
// On Linux no file system keeps such a history, so the application has no live journal and
// passes none: every walk then lists every folder.
class ChangeJournal {
 public:
  virtual ~ChangeJournal() = default;

  // The present position in the history.
  virtual std::uint64_t mark() = 0;
  // What changed at or under `roots` since the mark `since`; nothing whenever the answer could
  // be incomplete, so that the walk lists every folder afresh.
  virtual std::optional<Changes> changes(std::uint64_t since,
                                         const std::vector<rimvale::ItemPath>& roots) = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_CHANGE_JOURNAL_H_
