#ifndef TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_
#define TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_

#include <optional>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/unopened_place.h"

namespace tarvik {

// Reads one launchd property list into an item of `kind`: its label, arguments ("Program"
// in place of the first of "ProgramArguments"), inserted libraries and trigger, then its
// program, owner (by its label and associated bundle ids), the Homebrew-service check, the job
// facts and the finishing step. A file that is no property list with a dictionary at its top
// gives an `unreadable` item with nothing more than its kind, path and creation date.
StartupItem readLaunchdItem(const Inventory& inventory, const rimvale::Node& node,
                            StartupItem::Kind kind);
// The same for the file at `path`, listed with its kind only: the file is read before its node
// is asked for, so that a picture can take the node from the read's own look at the file.
// Nothing when no node can be had, the file having gone since it was listed. A link is read as
// `readLinkedLaunchdItem` reads it.
std::optional<StartupItem> readListedLaunchdItem(const Inventory& inventory,
                                                 const rimvale::ItemPath& path,
                                                 StartupItem::Kind kind);

// The item of a property list that is the link `link`: the file its links lead to (inside the
// Mac's folder, followed as `followLinks` follows them) read as `readLaunchdItem` reads one,
// under the link's path, with a first `linkedSettings` reason naming where it leads. A link that
// climbs above the Mac's root ("outside", the reason naming the link's target), leads to
// nothing ("missing"), goes on past the most links followed ("loop"), or ends at a folder, pipe
// or device ("notAFile") gives an `unreadable` item whose reason carries that word as its text.
StartupItem readLinkedLaunchdItem(const Inventory& inventory, const rimvale::Node& link,
                                  StartupItem::Kind kind);

// The items of one launch folder, in listing order: each entry whose name ends with ".plist"
// (exact case) that is a file or a link to one, as `readListedLaunchdItem` reads it. A folder
// that is a link is listed where its links lead inside the Mac's folder, and each of its items
// has a first `linkedFolder` reason with the folder as its file and where it leads as its
// evidence; the items' paths are those of the folder it leads to. After them come the entries
// of such names whose own names are not UTF-8 (`FileSystem::misnamed`), which cannot be opened:
// each an `unreadable` item under its repaired name, with a `couldNotRead` fact whose cause (its
// `file`) is "name". The folder is an unopened place when it is a link that climbs above the
// Mac's root (then nothing is listed through it), leads to nothing, goes on past the most links
// followed, or leads to anything but a folder; when it is itself no folder; and when it listed
// nothing and the Mac refuses it (or where it leads) to this reader. A folder that is simply
// not there is none.
StartupRead readLaunchdFolder(const Inventory& inventory, const rimvale::ItemPath& folder,
                              StartupItem::Kind kind);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_
