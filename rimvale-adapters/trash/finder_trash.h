#ifndef TARVIK_RIMVALE_ADAPTERS_TRASH_FINDER_TRASH_H_
#define TARVIK_RIMVALE_ADAPTERS_TRASH_FINDER_TRASH_H_

// The Trash by the Finder's road: items go to the Trash by one Finder request for the whole
// batch, and come back either by the Finder (one request per destination folder) or, for items
// owned by `rootOwner`, by the put-back shell script run as root after one administrator prompt
// for the whole batch. Every request is a script handed to the script runner (`run`); the live
// runner is the Mac's `osascript` as the table of Mac tools maps it. Paths are the Mac disk's.
//
// A failed item is fileWriteNoPermission with one of three texts, chosen from what the runner
// printed on standard error: `passwordCancelled` when it holds "-128", else `finderNotAllowed`
// for "-1743", else `finderDidNotMove`.
//
// The batch forms block while the Finder or the prompt is busy and refuse the main thread in
// every build (base::requireOffMainThread stops the program). Nothing is kept between calls.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/removal/trash.h"
#include "platform/mac_choice.h"
#include "platform/mac_tools/mac_tool_table.h"
#include "rimvale-adapters/disk/disk_file_system.h"
#include "rimvale-adapters/trash/system_trash.h"

namespace rimvale {

class FinderTrash final : public Trash {
 public:
  // What a script printed: standard output as it came, standard error trimmed.
  struct Printed {
    std::string out;
    std::string err;
  };
  // Runs a script with its arguments to its end; any thread.
  using Run = std::function<Printed(const std::string& script, const std::vector<std::string>&)>;

  struct Setup {
    Run run;
    std::uint32_t rootOwner;  // the owner of the items put back as root
    ItemPath holding;         // where the root script stages items; on their device only
    ItemPath trashFolder;     // the user's own Trash folder, with no link in its path
    std::function<bool(const ItemPath& original)> allowed;  // may an item go back there
    std::shared_ptr<const DiskFileSystem> disk;             // the Mac's disk
    ItemPath home;                                          // the Mac user's home on it
  };

  explicit FinderTrash(Setup setup);

  // The live runner: the `osascript` of the Mac tools with the Mac's switches, the script on
  // its standard input. A runner that cannot start gives an err of why.
  static Run live(const platform::MacChoice& mac,
                  platform::MacTools tools = platform::MacTools::live());

  // The system Trash's test.
  bool hasTrash(const ItemPath& path) const override;
  // trashAll and restoreAll of one item.
  TrashResult trash(const ItemPath& path) override;
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override;

  // One delete request with every path (a missing one too). Each item is found at the place the
  // Finder printed with the same device and file number, else in its Trash folder by them
  // (unless its original path is taken again), else it failed.
  std::vector<TrashResult> trashAll(const std::vector<ItemPath>& paths) override;
  // Only items lying directly in `trashFolder` whose original is `allowed` are tried, and none
  // unless the Trash folder is a folder of this user and `holding` is there. Items of
  // `rootOwner` on the holding folder's device (their destination folder too) go in one run of
  // the root script; the others whose name in the Trash is their original name, by the Finder,
  // one move per destination folder. An item is back only when its original path holds that
  // very item.
  std::vector<RestoreResult> restoreAll(const std::vector<Return>& items) override;

 private:
  FileFailure failureFor(const std::string& err) const;

  Setup setup_;
  SystemTrash system_;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_TRASH_FINDER_TRASH_H_
