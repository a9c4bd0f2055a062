#ifndef TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_
#define TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_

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

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_LAUNCHD_JOBS_H_
