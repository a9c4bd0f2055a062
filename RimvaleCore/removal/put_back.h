#ifndef TARVIK_RIMVALECORE_REMOVAL_PUT_BACK_H_
#define TARVIK_RIMVALECORE_REMOVAL_PUT_BACK_H_

// Undoes a removal run: every item it can goes back from the Trash to where it was, the last
// moved first, and every other says why it stays.

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/removal/journal.h"
#include "RimvaleCore/removal/trash.h"
#include "base/enum_table.h"

namespace rimvale {

class PutBack {
 public:
  // Why an entry stays in the Trash. Stored as its case name.
  enum class Why {
    occupied,    // something lies at the original again
    notInTrash,  // the trashed item is gone, or another file lies in its place
    failed,      // the Trash failed to move it back, or the entry names an unsafe path
    inFinder,    // moved with administrator rights; only the Finder can put it back now
  };

  struct Refused {
    JournalEntry entry;
    Why why;
    friend bool operator==(const Refused&, const Refused&) = default;
  };

  struct Result {
    std::vector<JournalEntry> restored;
    std::vector<Refused> refused;
    friend bool operator==(const Result&, const Result&) = default;
  };

  // `trash` is the user's own Trash; `rootTrash`, when given, puts back what the helper moved.
  PutBack(std::shared_ptr<const FileSystem> fs, std::shared_ptr<Trash> trash,
          std::shared_ptr<Trash> rootTrash);

  // Puts back what it can of `run`, which it does not change. The journal is a file the user
  // can edit, so an entry whose paths have "." or ".." parts, or whose original has a link on
  // the way, fails before any Trash is asked.
  Result run(const JournalRun& run) const;

 private:
  std::shared_ptr<const FileSystem> fs_;
  std::shared_ptr<Trash> trash_;
  std::shared_ptr<Trash> rootTrash_;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::PutBack::Why> {
  using W = rimvale::PutBack::Why;
  static constexpr std::array entries{
      std::pair{W::occupied, std::string_view("occupied")},
      std::pair{W::notInTrash, std::string_view("notInTrash")},
      std::pair{W::failed, std::string_view("failed")},
      std::pair{W::inFinder, std::string_view("inFinder")},
  };
};

#endif  // TARVIK_RIMVALECORE_REMOVAL_PUT_BACK_H_
