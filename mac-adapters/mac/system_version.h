#ifndef TARVIK_MAC_ADAPTERS_MAC_SYSTEM_VERSION_H_
#define TARVIK_MAC_ADAPTERS_MAC_SYSTEM_VERSION_H_

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// The major number of the Mac's product version below `base` (rimvale::macProductVersion:
// "14.5" gives 14); 0 when the Mac does not say or the text
// does not begin with a number.
int macMajorVersion(const rimvale::FileSystem& fs, const rimvale::ItemPath& base);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_SYSTEM_VERSION_H_
