#ifndef TARVIK_PLATFORM_FILE_MOVES_H_
#define TARVIK_PLATFORM_FILE_MOVES_H_

// The one write layer of host files: atomic writes, moves that never replace, scratch folders,
// and what a volume says of itself. Results carry errno values; nothing throws.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/errno_code.h"

namespace platform {

// Writes `bytes` to `path` atomically: a temporary file made with O_EXCL in the same folder,
// written, fsynced, given `mode` (0666 & ~umask when none is given), renamed over the target,
// then the folder fsynced. A link at the target's place is replaced, never followed. A reader
// sees the old file or the whole new one. 0 on success, else the errno of the step that failed
// (the temporary file is then removed and the target left as it was).
base::ErrnoCode writeAtomically(const std::string& path, std::string_view bytes,
                                std::optional<mode_t> mode = std::nullopt);

// Renames `from` to `to` unless something exists at `to` (renameat2 with RENAME_NOREPLACE;
// where the file system answers EINVAL, a file is linked and unlinked instead). 0 on success,
// else the errno: EEXIST when `to` is taken, EXDEV across volumes.
base::ErrnoCode moveWithoutReplacing(const std::string& from, const std::string& to);

// A new folder "<folder>/.<prefix>-XXXXXX" of mode 0700 (mkdtemp); nothing on failure.
std::optional<std::string> makeScratchFolder(const std::string& folder, std::string_view prefix);

// Whether the volume that holds `path` is mounted read-only (statvfs); nothing when it
// cannot be told.
std::optional<bool> isReadOnlyVolume(const std::string& path);

// The device of the entry at `path`: the entry itself when `followLinks` is false (lstat),
// else what it points to (stat); nothing when it cannot be read.
std::optional<std::uint64_t> deviceOf(const std::string& path, bool followLinks);

// Creates `path` and its missing parents with mode 0777 & ~umask; an existing folder is fine.
// 0 on success, else the errno.
base::ErrnoCode makeFolders(const std::string& path);

// Removes the file or link at `path` (never a folder); failures are ignored.
void removeFile(const std::string& path);

// Removes `path` and everything beneath it without following links; failures are ignored.
void removeTree(const std::string& path);

}  // namespace platform

#endif  // TARVIK_PLATFORM_FILE_MOVES_H_
