#ifndef TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_DISK_H_
#define TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_DISK_H_

// The file operations that holding makes, in Mac paths, so a test can fail or stop any one of
// them. Each names one entry and never follows a link at its last component; results are errno
// values (0 on success) or nothing, with errno telling why.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"
#include "base/errno_code.h"
#include "platform/file_status.h"

namespace rimvale {
class DiskFileSystem;
}

namespace tarvik {

class HoldingDisk {
 public:
  virtual ~HoldingDisk() = default;

  // What lstat says of the entry itself.
  virtual std::optional<platform::FileStatus> status(const rimvale::ItemPath& path) = 0;
  // A new folder with `mode`; with `parents`, missing parents are made too (with the same mode)
  // and an existing folder is fine.
  virtual base::ErrnoCode makeFolder(const rimvale::ItemPath& path, mode_t mode, bool parents) = 0;
  // Renames `from` to `to`; EEXIST when `to` is taken, EXDEV across volumes.
  virtual base::ErrnoCode move(const rimvale::ItemPath& from, const rimvale::ItemPath& to) = 0;
  // The SHA-256 of the regular file at `path` as lower-case hex, read with O_NOATIME where
  // allowed; of a link, that of "link", a zero byte and its text. With `inode`, only of that
  // inode. Nothing when it cannot be opened or a read fails.
  virtual std::optional<std::string> digest(const rimvale::ItemPath& path,
                                            std::optional<std::uint64_t> inode) = 0;
  // The extended attributes of the regular file at `path`; with `inode`, only of that inode.
  virtual std::map<std::string, base::Bytes> attributes(const rimvale::ItemPath& path,
                                                        std::optional<std::uint64_t> inode) = 0;
  virtual base::ErrnoCode setAttribute(const rimvale::ItemPath& path, const std::string& name,
                                       const base::Bytes& value) = 0;
  // Sets the permission bits of the regular file at `path`; a link, whose bits mean nothing
  // here, is left as it is (0).
  virtual base::ErrnoCode setMode(const rimvale::ItemPath& path, mode_t mode) = 0;
  // Writes the file at `path` atomically and flushed.
  virtual base::ErrnoCode writeFile(const rimvale::ItemPath& path, const std::string& bytes) = 0;
  // The regular file's whole contents, nothing past `limit` bytes.
  virtual std::optional<base::Bytes> readFile(const rimvale::ItemPath& path, std::size_t limit) = 0;
  // The names in the folder, in listing order.
  virtual std::optional<std::vector<std::string>> names(const rimvale::ItemPath& folder) = 0;
  // Removes the file or link at `path`.
  virtual base::ErrnoCode removeFile(const rimvale::ItemPath& path) = 0;
  // Removes `path` and everything beneath it, following no link; ENOENT when nothing is there.
  virtual base::ErrnoCode removeTree(const rimvale::ItemPath& path) = 0;

  // The live form over the folder and the path mapping of `mac`, a Mac's disk: paths outside the
  // Mac answer ENOENT, and every path is resolved inside the Mac folder as `mac` resolves it.
  static std::shared_ptr<HoldingDisk> live(std::shared_ptr<const rimvale::DiskFileSystem> mac);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_DISK_H_
