#ifndef TARVIK_RIMVALECORE_BUNDLES_BUNDLE_ICON_H_
#define TARVIK_RIMVALECORE_BUNDLES_BUNDLE_ICON_H_

#include <cstddef>
#include <optional>
#include <string>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"

namespace rimvale {

// The icon file of an app bundle as one look at it found it.
struct BundleIcon {
  // Icon files larger than this are not read.
  static constexpr std::size_t kLimit = 8 * 1024 * 1024;

  // What the bytes were read under: the icon file's path and stamp, so that it changes when
  // the Info.plist names another file or the file is written; empty when the bundle names no
  // icon file there is.
  std::string key;
  // The file's contents as read now; none when the key is the one the caller had (the file is
  // unchanged), when the file is larger than the limit and when there is no icon file.
  std::optional<base::Bytes> bytes;

  friend bool operator==(const BundleIcon&, const BundleIcon&) = default;
};

// The icon that the bundle's Contents/Info.plist names in "CFBundleIconFile", read from
// Contents/Resources through `fs`, with ".icns" added to a name without an extension. A name
// that is a path, or an icon file that is no plain file (a link is not followed), gives no icon.
// `known` is the key the caller read before: the bytes are read again only when the key
// differs. Never fails; callable from any thread.
BundleIcon readBundleIcon(const FileSystem& fs, const ItemPath& bundle, std::string_view known);

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_BUNDLES_BUNDLE_ICON_H_
