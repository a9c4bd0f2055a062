#ifndef TARVIK_MAC_ADAPTERS_MAC_SYSTEM_VERSION_H_
#define TARVIK_MAC_ADAPTERS_MAC_SYSTEM_VERSION_H_

#include <optional>
#include <string>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"

namespace tarvik {

// The "ProductVersion" text of the Mac's System/Library/CoreServices/SystemVersion.plist, below
// `base` (the Mac's own "/", or the demo Mac's folder); nothing when the Mac does not say.
std::optional<std::string> macProductVersion(const rimvale::FileSystem& fs,
                                             const rimvale::ItemPath& base);

// The major number of that version ("14.5" gives 14); 0 when the Mac does not say or the text
// does not begin with a number.
int macMajorVersion(const rimvale::FileSystem& fs, const rimvale::ItemPath& base);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_SYSTEM_VERSION_H_
