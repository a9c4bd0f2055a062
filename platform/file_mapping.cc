#include "platform/file_mapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace platform {

std::optional<FileMapping> FileMapping::map(int fd, std::uint64_t offset, std::size_t length) {
  if (length == 0) return FileMapping(nullptr, 0, {});
  // The kernel maps from a page boundary; the bytes asked for start past it.
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = offset - offset % page;
  const auto lead = static_cast<std::size_t>(offset - start);
  const std::size_t mapped = lead + length;
  void* made = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(start));
  if (made == MAP_FAILED) return std::nullopt;
  // Pages the kernel cannot read in (past the file's end, or on a disk that failed) would raise
  // SIGBUS when touched; read in now, they are refused here instead. A kernel without this
  // advice (before Linux 5.14) maps as before.
  if (::madvise(made, mapped, MADV_POPULATE_READ) != 0 && (errno == EFAULT || errno == EHWPOISON)) {
    ::munmap(made, mapped);
    return std::nullopt;
  }
  return FileMapping(made, mapped, {static_cast<const std::uint8_t*>(made) + lead, length});
}

FileMapping::FileMapping(FileMapping&& other) noexcept
    : start_(std::exchange(other.start_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)),
      bytes_(std::exchange(other.bytes_, {})) {}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
  if (this != &other) {
    unmap();
    start_ = std::exchange(other.start_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
    bytes_ = std::exchange(other.bytes_, {});
  }
  return *this;
}

FileMapping::~FileMapping() { unmap(); }

void FileMapping::unmap() {
  if (start_ != nullptr) ::munmap(start_, mapped_);
  start_ = nullptr;
  mapped_ = 0;
  bytes_ = {};
}

}  // namespace platform
