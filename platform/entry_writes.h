#ifndef TARVIK_PLATFORM_ENTRY_WRITES_H_
#define TARVIK_PLATFORM_ENTRY_WRITES_H_

// The write side of a rooted folder: changes to one entry in a folder that is already open (an
// `EntrySlot`, from `RootedFolder::slot`), so no path is resolved again on the way. Nothing here
// follows a link in the entry's own place. Results are errno values (0 on success); nothing
// throws.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/errno_code.h"
#include "platform/file_status.h"
#include "platform/rooted_folder.h"

namespace platform {

// The place of the entry `name` in the folder open as `folderFd` (for reading or as an O_PATH
// descriptor), through a descriptor of that same folder, so that no path is resolved again:
// each write below then acts in the folder that was opened, wherever it went and whatever took
// its path since. Nothing, with errno EINVAL, when `name` is not one entry's name (empty, ".",
// ".." or holding a "/").
std::optional<EntrySlot> slotIn(int folderFd, std::string_view name);

// The folder at `slot` opened for listing, the entry itself never followed (ENOTDIR for a link
// or anything else but a folder).
UniqueFd openFolderAt(const EntrySlot& slot);

// Makes the folder `slot` with `mode` (less the umask); EEXIST when anything is there.
base::ErrnoCode makeFolderAt(const EntrySlot& slot, mode_t mode);

// Makes the folder at `relative` below `folder` and every missing folder above it, each with
// `mode` (less the umask), each through the folder that holds it; an existing folder on the way
// is fine, anything else there fails (ENOTDIR). 0, else the errno of the step that failed,
// leaving the folders made before it.
base::ErrnoCode makeFoldersIn(const RootedFolder& folder, std::string_view relative, mode_t mode);

// The folder at `relative` below `folder`, opened for listing with no link followed on the way
// or at its end: each component is opened as one name from the folder before it, starting at
// `folder` itself, so the way never leaves it. With `make`, a missing folder on the way is made
// with that mode (less the umask) and opened in turn. An invalid descriptor on failure, with
// errno telling why (ENOTDIR for a link or a file on the way, ENOENT for a missing folder
// without `make`).
UniqueFd openFoldersWithoutLinks(const RootedFolder& folder, std::string_view relative,
                                 std::optional<mode_t> make);

// Makes a new regular file at `slot` with `mode` (less the umask) and opens it for writing
// (O_CREAT | O_EXCL | O_NOFOLLOW): EEXIST, and an invalid descriptor, when anything is there,
// a link included.
UniqueFd createFileAt(const EntrySlot& slot, mode_t mode);

// Renames `from` to `to` unless something exists at `to` (renameat2 with RENAME_NOREPLACE):
// EEXIST when `to` is taken, EXDEV across volumes. Never copies and never replaces. Where the
// file system does not take the flag (EINVAL), a file or link gets the new name as a hard link
// and then loses the old one, so a move cut short leaves it with both names; a folder fails
// there with EINVAL. Both folders are flushed after the move, so that it outlasts a crash of
// the machine.
base::ErrnoCode renameWithoutReplacing(const EntrySlot& from, const EntrySlot& to);

// Swaps the entries at `one` and `other` in one step (renameat2 with RENAME_EXCHANGE): ENOENT
// unless both exist. Both folders are flushed after the swap.
int exchangeEntries(const EntrySlot& one, const EntrySlot& other);

// The regular file at `slot`, opened with `flags` and O_NOFOLLOW | O_NONBLOCK | O_NOCTTY: a
// link, a folder, a pipe or a device gives an invalid descriptor and ELOOP, EISDIR or EINVAL,
// without being opened, even when it takes the file's name during the call (the file is looked
// at and opened through one path descriptor, `reopened`). With `inode`, a file that is another
// inode gives ESTALE.
// With O_NOATIME in `flags`, a file whose owner is not the caller is opened without it.
UniqueFd openRegularFileAt(const EntrySlot& slot, int flags,
                           std::optional<std::uint64_t> inode = std::nullopt);

// The extended attributes of the file open as `fd`, by name, with every value exactly as the
// file system returned it. A list or a value that grows between the size and the read is read
// again; an attribute whose value cannot be read is left out.
std::map<std::string, base::Bytes> extendedAttributesOf(int fd);

// Sets the attribute `name` of the file open as `fd` to `value`.
base::ErrnoCode setExtendedAttribute(int fd, const std::string& name, const base::Bytes& value);

// Sets the permission bits of the file open as `fd`.
base::ErrnoCode setModeOf(int fd, mode_t mode);

// Writes `bytes` as the file `slot` atomically: a new file made with O_EXCL in the same folder,
// written, fsynced, given `mode` (0666 & ~umask when none is given), renamed over the entry,
// then the folder fsynced. A reader sees the old file or the whole new one; on a failure the
// temporary file is removed and the entry left as it was.
base::ErrnoCode writeAtomicallyAt(const EntrySlot& slot, std::string_view bytes,
                                  std::optional<mode_t> mode = std::nullopt);

// Whether `name` is what `writeAtomicallyAt` calls its temporary file: ".", the entry's name,
// ".", lower-case hexadecimal digits and ".tmp".
bool isWriteTemporary(std::string_view name);

// Removes the temporary files of atomic writes (`isWriteTemporary`, regular files only) last
// changed before `before` from the folder open as `folderFd` and the folders below it, at most
// `depth` levels down, following no link: what writes that an earlier run did not finish
// left. Best effort; the number removed.
std::size_t removeWriteTemporaries(int folderFd, Timestamp before, int depth);

// Writes `bytes` as a new file at `slot` with `mode` exactly (O_CREAT | O_EXCL | O_NOFOLLOW: never
// through a link, never over anything there), flushed with its folder. EEXIST when anything is
// there; on any other failure the new file is removed again.
base::ErrnoCode writeNewFileAt(const EntrySlot& slot, std::string_view bytes, mode_t mode);

// Removes the file or link at `slot` (never a folder).
base::ErrnoCode unlinkAt(const EntrySlot& slot);

// Removes the entry at `slot` and, for a folder, everything beneath it, never following a link.
// ENOENT when nothing is there; the first other failure stops nothing but is the result.
base::ErrnoCode removeTreeAt(const EntrySlot& slot);

}  // namespace platform

#endif  // TARVIK_PLATFORM_ENTRY_WRITES_H_
