#ifndef TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_
#define TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_

#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/node.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/startup_item.h"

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
// Nothing when no node can be had, the file having gone since it was listed.
std::optional<StartupItem> readListedLaunchdItem(const Inventory& inventory,
                                                 const rimvale::ItemPath& path,
                                                 StartupItem::Kind kind);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_
