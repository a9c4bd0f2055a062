#ifndef TARVIK_PLATFORM_FILE_MAPPING_H_
#define TARVIK_PLATFORM_FILE_MAPPING_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// A read-only private mapping of part of an open file, unmapped when it goes. Moves, never
// copies. The file's pages are seen in place rather than copied, and they stay the page cache's:
// read in when the mapping is made, reclaimable by the kernel at any time.
//
// Pages that cannot be read in when the mapping is made (past the file's end, or on a disk that
// was pulled out or failed) refuse the mapping, where touching them would raise SIGBUS. A file
// that shrinks once mapped, or a page the kernel dropped and can no longer read again, still
// makes a touch of it raise SIGBUS: code that reads the bytes of a file others may change must
// catch that signal or not touch them.
class FileMapping {
 public:
  // `length` bytes of the file open as `fd` from `offset` on (the offset need not be aligned to
  // a page); nothing when the kernel refuses the mapping or cannot read its pages in. A length of
  // 0 maps nothing and gives an empty mapping.
  static std::optional<FileMapping> map(int fd, std::uint64_t offset, std::size_t length);

  FileMapping(FileMapping&& other) noexcept;
  FileMapping& operator=(FileMapping&& other) noexcept;
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  ~FileMapping();

  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  FileMapping(void* start, std::size_t mapped, std::span<const std::uint8_t> bytes)
      : start_(start), mapped_(mapped), bytes_(bytes) {}
  void unmap();

  void* start_ = nullptr;  // the mapping as made, from a page boundary
  std::size_t mapped_ = 0;
  std::span<const std::uint8_t> bytes_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_FILE_MAPPING_H_
