#ifndef TARVIK_TARVIKCORE_STARTUP_BUNDLE_PINS_H_
#define TARVIK_TARVIKCORE_STARTUP_BUNDLE_PINS_H_

#include <optional>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/startup_item.h"

namespace tarvik {

// Pins what decides what a bundle item (a login item, a system or a kernel extension) does: the
// bundle's Contents/Info.plist (role `plist`) and its executable (role `program`), each with its
// links followed as a job's files are. A file that is missing, or is no file, is not pinned; one
// reached through a link that leads out of the Mac is pinned by the link's own path alone; one
// larger than PinFile::kContentLimit, a device or a pipe, or one where the application does not
// read (pinnedByPathOnly) is pinned by its path alone.
void pinBundleFiles(const Inventory& inventory, StartupItem& item, const rimvale::ItemPath& bundle,
                    const std::optional<rimvale::ItemPath>& executable);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_STARTUP_BUNDLE_PINS_H_
