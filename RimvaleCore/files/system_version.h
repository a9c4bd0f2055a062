#ifndef TARVIK_RIMVALECORE_FILES_SYSTEM_VERSION_H_
#define TARVIK_RIMVALECORE_FILES_SYSTEM_VERSION_H_

#include <optional>
#include <string>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"

namespace rimvale {

// The "ProductVersion" text of the Mac's System/Library/CoreServices/SystemVersion.plist, below
// `base` (the Mac's own "/", or the demo Mac's folder); nothing when the Mac does not say. The
// one reader of that file.
std::optional<std::string> macProductVersion(const FileSystem& fs, const ItemPath& base);

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_SYSTEM_VERSION_H_
