#ifndef TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_DISK_H_
#define TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_DISK_H_

// The file operations that holding makes, so a test can fail or stop any one of them. A hold or
// a put back opens its folders once (the holding folder, the folder of the file's place and
// the held file's own folder) and names every entry after that as a name in one of them, so no
// path is resolved again on the way: whatever is moved or swapped for a link meanwhile, each
// step acts in the folders that were opened. No operation follows a link at the entry itself;
// results are errno values (0 on success) or nothing, with errno telling why.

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
#include "platform/unique_fd.h"

namespace rimvale {
class DiskFileSystem;
}

namespace tarvik {

class HoldingDisk {
 public:
  // A folder opened once; null when it could not be opened.
  using Folder = std::shared_ptr<const platform::UniqueFd>;
  // An entry: its folder, opened once, and its name there (one component).
  struct Place {
    Folder folder;
    std::string name;
  };

  virtual ~HoldingDisk() = default;

  // The folder at `path`, each folder on the way below the Mac's folder opened as one name and
  // none of them a link; with `make`, a missing one is made with that mode. Where it cannot be
  // opened, errno says why.
  virtual Folder openWithoutLinks(const rimvale::ItemPath& path, std::optional<mode_t> make) = 0;
  // The place of the entry at `path`: the folder that holds it, opened once with links on the
  // way resolved inside the Mac; with `make`, missing folders on the way are made with that
  // mode first. Nothing for a path outside the Mac or the Mac's folder itself.
  virtual std::optional<Place> placeOf(const rimvale::ItemPath& path,
                                       std::optional<mode_t> make) = 0;
  // The folder `name` in `in`, never followed; with `make`, made first with that mode (EEXIST
  // when anything is there).
  virtual Folder openIn(const Folder& in, const std::string& name, std::optional<mode_t> make) = 0;

  // What lstat says of the entry itself.
  virtual std::optional<platform::FileStatus> status(const Place& entry) = 0;
  // Renames `from` to `to`; EEXIST when `to` is taken, EXDEV across volumes.
  virtual base::ErrnoCode move(const Place& from, const Place& to) = 0;
  // The SHA-256 of the regular file as lower-case hex, read with O_NOATIME where allowed; of a
  // link, that of "link", a zero byte and its text. With `inode`, only of that inode. Nothing
  // when it cannot be opened or a read fails.
  virtual std::optional<std::string> digest(const Place& entry,
                                            std::optional<std::uint64_t> inode) = 0;
  // The extended attributes of the regular file; with `inode`, only of that inode.
  virtual std::map<std::string, base::Bytes> attributes(const Place& entry,
                                                        std::optional<std::uint64_t> inode) = 0;
  virtual base::ErrnoCode setAttribute(const Place& entry, const std::string& name,
                                       const base::Bytes& value) = 0;
  // Sets the permission bits of the regular file; a link, whose bits mean nothing here, is left
  // as it is (0).
  virtual base::ErrnoCode setMode(const Place& entry, mode_t mode) = 0;
  // Writes the file atomically and flushed.
  virtual base::ErrnoCode writeFile(const Place& entry, const std::string& bytes) = 0;
  // The regular file's whole contents, nothing past `limit` bytes.
  virtual std::optional<base::Bytes> readFile(const Place& entry, std::size_t limit) = 0;
  // The text stored in the link; nothing for anything else.
  virtual std::optional<std::string> linkText(const Place& entry) = 0;
  // The names in the folder, in listing order.
  virtual std::optional<std::vector<std::string>> names(const Folder& folder) = 0;
  // Removes the file or link.
  virtual base::ErrnoCode removeFile(const Place& entry) = 0;
  // Removes the entry and everything beneath it, following no link; ENOENT when nothing is
  // there.
  virtual base::ErrnoCode removeTree(const Place& entry) = 0;

  // The live form over the folder and the path mapping of `mac`, a Mac's disk: paths outside the
  // Mac answer ENOENT, and every path is resolved inside the Mac folder as `mac` resolves it.
  static std::shared_ptr<HoldingDisk> live(std::shared_ptr<const rimvale::DiskFileSystem> mac);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_HOLDING_HOLDING_DISK_H_
