#ifndef TARVIK_PLATFORM_FOLDER_ENTRIES_H_
#define TARVIK_PLATFORM_FOLDER_ENTRIES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One entry of a folder as the kernel lists it. `name` points into the reader's buffer, is
// followed there by a NUL (so `name.data()` may be passed to the system), and lasts until the
// next batch; `type` is the DT_* value (DT_UNKNOWN where the file system does
// not say).
struct FolderEntry {
  std::string_view name;
  unsigned char type;
};

// What tells that a reading of a folder reached its end.
enum class FolderEnd {
  // A batch that holds nothing: some file systems (FUSE, network ones) hand out a folder in
  // short batches.
  emptyBatch,
  // Also a batch that left room for the longest entry: for file systems that fill each batch
  // as far as the buffer holds until the folder ends (`folderEndBelow`).
  shortBatch,
};

// Reads the entries of open folders in batches (getdents64) through one buffer that it owns,
// so a walk over many folders allocates once. Not for use by two threads at once.
class FolderEntries {
 public:
  static constexpr std::size_t kDefaultBytes = 128 * 1024;

  explicit FolderEntries(std::size_t bufferBytes = kDefaultBytes,
                         FolderEnd end = FolderEnd::emptyBatch);

  // Calls `visit(const FolderEntry&)` for every entry of the folder open as `folderFd` but "."
  // and "..", from the descriptor's current position. The end of the folder and a read error
  // both end the reading; true when it reached the end.
  template <typename Visit>
  bool forEach(int folderFd, Visit&& visit) {
    long filled;
    while ((filled = fill(folderFd)) > 0) {
      for (std::size_t offset = 0; offset < static_cast<std::size_t>(filled);) {
        const FolderEntry entry = entryAt(offset);
        offset += recordLength(offset);
        if (entry.name != "." && entry.name != "..") visit(entry);
      }
      if (endsAfter(filled)) return true;
    }
    return filled == 0;
  }

 private:
  // Fills the buffer with the next batch: the bytes read, 0 at the end, -1 on an error.
  long fill(int folderFd);
  // Whether a batch of `filled` bytes was the folder's last, as `end_` tells it.
  bool endsAfter(long filled) const;
  std::size_t recordLength(std::size_t offset) const;
  FolderEntry entryAt(std::size_t offset) const;

  std::size_t bytes_;
  FolderEnd end_;
  std::unique_ptr<std::uint64_t[]> buffer_;  // 8-byte aligned, as the records are
};

// The names and types of every entry of the folder open as `folderFd`, "." and ".." left out,
// in the order the folder gives them.
struct ListedEntry {
  std::string name;
  unsigned char type;
};
std::vector<ListedEntry> listFolder(int folderFd);

}  // namespace platform

#endif  // TARVIK_PLATFORM_FOLDER_ENTRIES_H_
