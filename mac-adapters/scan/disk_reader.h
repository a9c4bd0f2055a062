#ifndef TARVIK_MAC_ADAPTERS_SCAN_DISK_READER_H_
#define TARVIK_MAC_ADAPTERS_SCAN_DISK_READER_H_

#include <memory>

#include "TarvikCore/scan/file_reading.h"
#include "platform/file_status.h"
#include "platform/mount_table.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {

// File reading of the chosen Mac on the real disk. Every request goes through the confinement
// of the Mac's own disk file system: on the demo Mac nothing outside its base is reached, and
// on a mounted Mac every link and ".." resolves inside its folder; a path of the Mac is never
// handed to the host as it stands.
//   - head, tail: only a regular file opens (a link, folder, pipe, socket or device answers
//     absent at once, without being opened for reading); tail reads from the size of the open
//     file less `count`.
//   - stamp: the status-change time of the entry itself (a link is not followed), in seconds
//     since 1970: a change of content, mode, owner or links moves it, a read does not. A node
//     of the disk carries it, so `stampOf` a node asks nothing.
//   - volume: "mount point|fsid[0]|fsid[1]" of the mount that holds the entry, the mount point
//     at most 1,024 bytes with invalid UTF-8 repaired. The mount table is read once and again
//     only for a mount it does not hold.
//   - real: the path with every link resolved within the confinement, as a path of the Mac.
//   - inCloud: false; no file's content lives elsewhere on this host.
//   - couldNotOpen: opening the folder (within the confinement, no link followed) was refused
//     (EACCES, EPERM: the folder's or one on its way) or failed on the disk (EIO, ENXIO and the
//     other failures of a disk itself, `platform::isDeviceFailure`).
class DiskReader final : public FileReading {
 public:
  explicit DiskReader(std::shared_ptr<const rimvale::DiskFileSystem> disk)
      : disk_(std::move(disk)), mounts_(std::make_shared<platform::MountTable>()) {}

  std::optional<base::Bytes> head(const rimvale::ItemPath& path, std::int64_t count) const override;
  std::optional<base::Bytes> tail(const rimvale::ItemPath& path, std::int64_t count) const override;
  // Read into the buffer's own memory.
  bool headInto(const rimvale::ItemPath& path, std::int64_t count,
                base::Bytes& bytes) const override;
  bool tailInto(const rimvale::ItemPath& path, std::int64_t count,
                base::Bytes& bytes) const override;
  std::optional<FileView> mapHead(const rimvale::ItemPath& path, std::int64_t count) const override;
  std::optional<FileView> mapTail(const rimvale::ItemPath& path, std::int64_t count) const override;
  std::optional<double> stamp(const rimvale::ItemPath& path) const override;
  std::optional<double> stampOf(const rimvale::Node& seen) const override;
  std::optional<std::string> volume(const rimvale::ItemPath& path) const override;
  std::optional<rimvale::ItemPath> real(const rimvale::ItemPath& path) const override;
  bool couldNotOpen(const rimvale::ItemPath& folder) const override;

 private:
  // The regular file at `path` open for reading, its status as opened in `opened`; an invalid
  // descriptor for anything else.
  platform::UniqueFd openFile(const rimvale::ItemPath& path, platform::FileStatus& opened) const;

  std::shared_ptr<const rimvale::DiskFileSystem> disk_;
  std::shared_ptr<platform::MountTable> mounts_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_SCAN_DISK_READER_H_
