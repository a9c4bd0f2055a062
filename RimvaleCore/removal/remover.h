#ifndef TARVIK_RIMVALECORE_REMOVAL_REMOVER_H_
#define TARVIK_RIMVALECORE_REMOVAL_REMOVER_H_

// Carries out an approved preview: checks every moving item once more, lets the caller act
// before each move, moves it through a Trash and records the run. Only the approval's moving
// items are ever handed to a Trash; nothing is deleted.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/match.h"
#include "RimvaleCore/leftovers/safety.h"
#include "RimvaleCore/removal/journal.h"
#include "RimvaleCore/removal/preview.h"
#include "RimvaleCore/removal/trash.h"
#include "base/date.h"

namespace rimvale {

class Remover {
 public:
  struct Hooks {
    // Runs just before an item moves; a skip keeps it where it is.
    std::function<std::optional<Skip>(const Match&)> before;
    // The count of items handled so far.
    std::function<void(std::size_t)> progress;
    // Asked before each item and once before the root batch: true ends the run.
    std::function<bool()> stop;
  };

  // `trash` is the user's own Trash; `rootTrash`, when given, moves the items that need
  // administrator rights. `clock` dates the run.
  Remover(std::shared_ptr<const FileSystem> fs, std::shared_ptr<Trash> trash, Safety safety,
          std::shared_ptr<Trash> rootTrash, std::function<base::Date()> clock);

  // The run of `approval`. An item moves only when it is still there, not refused, with no link
  // on the way, with a Trash for it, the same file (id, kind, modification date, bytes; a
  // folder's whole size too) as when found, and still in `stillMatching`. Items that need
  // administrator rights, and bundles of apps with a system extension, move last in one batch
  // through the root Trash; without one they are refused. Every problem is a skip.
  JournalRun run(const Approval& approval, const std::set<ItemPath>& stillMatching,
                 const Hooks& hooks) const;

 private:
  // Why the item may not move now, or nothing.
  std::optional<Skip::Why> check(const Match& match, const std::set<ItemPath>& stillMatching) const;

  std::shared_ptr<const FileSystem> fs_;
  std::shared_ptr<Trash> trash_;
  Safety safety_;
  std::shared_ptr<Trash> rootTrash_;
  std::function<base::Date()> clock_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_REMOVER_H_
