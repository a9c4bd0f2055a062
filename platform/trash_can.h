#ifndef TARVIK_PLATFORM_TRASH_CAN_H_
#define TARVIK_PLATFORM_TRASH_CAN_H_

// The freedesktop.org Trash of the Linux user: the home trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash) for items on the home's volume, else the volume's top-folder trash
// ($topdir/.Trash/$uid when .Trash is a real folder with the sticky bit, else
// $topdir/.Trash-$uid). A trash holds the items in "files" and one "<name>.trashinfo" per item
// in "info".

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The trash for the item at the host path `item`, with its "files" and "info" folders made
// when missing; nothing when none can be used.
std::optional<std::string> trashFolderFor(const std::string& item);

// The text of a .trashinfo file: the item's absolute path percent-encoded and the local time
// of `deleted`.
std::string trashInfo(const std::string& originalPath, std::time_t deleted);

// Creates the file `path` with O_EXCL (so a name is reserved once) and writes `bytes`; 0, else
// the errno (EEXIST when the name is taken). A file that could not be written is removed.
int createExclusively(const std::string& path, std::string_view bytes);

}  // namespace platform

#endif  // TARVIK_PLATFORM_TRASH_CAN_H_
