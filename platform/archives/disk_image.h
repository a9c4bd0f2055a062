#ifndef TARVIK_PLATFORM_ARCHIVES_DISK_IMAGE_H_
#define TARVIK_PLATFORM_ARCHIVES_DISK_IMAGE_H_

// Disk images as a Mac mounts them, on a machine that mounts none: "attaching" extracts the
// image with 7-Zip (which reads UDIF images with HFS+ or APFS, and any archive it recognises by
// its content) into an empty folder that stands for the mount point, then takes away every
// write bit below it, as a read-only mount would; "detaching" removes the tree again. 7-Zip
// keeps every entry inside the folder: it turns absolute links into links inside it and
// refuses to write through a link.

#include <string>

#include "platform/archives/archive_unpack.h"

namespace platform {

// Where 7-Zip is.
inline constexpr const char* kSevenZip = "/usr/bin/7zz";
// Seconds an extraction may take.
inline constexpr double kAttachLimit = 600.0;

// Extracts `image` into `mountPoint`, an existing empty folder. A failure of 7-Zip (any exit
// but 0) fails the attach and leaves what it wrote for the detach to remove.
UnpackFailure attachImage(const std::string& image, const std::string& mountPoint);

// Removes everything below `mountPoint` without following a link, and leaves the folder itself,
// empty and writable again.
UnpackFailure detachImage(const std::string& mountPoint);

}  // namespace platform

#endif  // TARVIK_PLATFORM_ARCHIVES_DISK_IMAGE_H_
