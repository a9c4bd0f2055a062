#ifndef TARVIK_TARVIK_SCREENS_ACCESS_APP_ICON_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_APP_ICON_H_

// The icon of an app or program on the Mac looked at. For a ".app" bundle: the .icns its
// Info.plist names (CFBundleIconFile) in Contents/Resources, read through the Mac's own file
// system (so never from outside the Mac) and at most 16 MiB, decoded by Qt's ICNS reader at
// no more than 1024 × 1024. Anything else, and a bundle without a readable icon, gets the
// generic program icon. Icons are kept for the life of the process by path, so a path is
// looked up once. Main thread only.

#include <QIcon>
#include <cstddef>
#include <optional>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"

namespace tarvik::screens {

inline constexpr std::size_t kIconFileLimit = 16 * 1024 * 1024;
inline constexpr int kIconSideLimit = 1024;

// The icon of `path`, from the cache when it was looked up before.
QIcon appIcon(const rimvale::ItemPath& path, const rimvale::FileSystem& mac);

// The largest image of an .icns file that fits 1024 × 1024, or none when the bytes are no
// icon Qt can decode.
std::optional<QImage> icnsImage(const base::Bytes& bytes);

// How many paths were looked up (not served from the cache) since the process started.
std::size_t appIconLookups();

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_APP_ICON_H_
