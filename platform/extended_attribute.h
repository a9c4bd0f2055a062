#ifndef TARVIK_PLATFORM_EXTENDED_ATTRIBUTE_H_
#define TARVIK_PLATFORM_EXTENDED_ATTRIBUTE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "platform/rooted_folder.h"

namespace platform {

// The name under which Linux shows the Mac's extended attribute `macName` of the entry open as
// `fd`: "osx." + name on an HFS+ volume (whose driver keeps the Mac's attributes there), else
// "user." + name.
std::string linuxAttributeName(int fd, std::string_view macName);

// The Mac extended attribute `macName` of the entry at `relative` below `folder`, resolved as
// every other request of the folder and never through a link at the end: a link answers none.
// The bytes when the attribute exists and holds at most `limit` bytes; nothing when it is
// missing, larger, changed size between the two reads, or cannot be read. The entry is never
// opened for reading, so a pipe or a device answers at once and without side effects.
std::optional<base::Bytes> macAttribute(const RootedFolder& folder, std::string_view relative,
                                        std::string_view macName, std::size_t limit);

}  // namespace platform

#endif  // TARVIK_PLATFORM_EXTENDED_ATTRIBUTE_H_
