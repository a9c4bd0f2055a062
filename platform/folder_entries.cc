/*
 * Reads folder records straight from getdents64 into an owned buffer and decodes them in place by
 * byte offset. The header's `forEach` drives this: `fill` loads a batch, `entryAt` and
 * `recordLength` walk its records, and `endsAfter` can spare the last call that would return 0.
 * Views into the buffer die at the next `fill`, so `listFolder` copies each name.
 */
#include "platform/folder_entries.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/device_failures.h"

namespace platform {
namespace {

// The fixed head of a kernel linux_dirent64 record; the NUL-terminated name follows it.
struct RecordHead {
  std::uint64_t inode;
  std::int64_t nextOffset;
  std::uint16_t length;
  std::uint8_t type;
};
// Counted from `type`, since the struct is padded to 24 bytes while the name starts at byte 19.
constexpr std::size_t kNameOffset = offsetof(RecordHead, type) + 1;

constexpr std::size_t kListingBytes = 32 * 1024;

// The record of an entry with the longest name (255 bytes and its NUL), padded to 8 bytes.
constexpr std::size_t kLongestRecord = (kNameOffset + 256 + 7) / 8 * 8;

}  // namespace

FolderEntries::FolderEntries(std::size_t bufferBytes, FolderEnd end)
    : bytes_(bufferBytes), end_(end), buffer_(new std::uint64_t[(bufferBytes + 7) / 8]) {}

long FolderEntries::fill(int folderFd) {
  const long filled = ::syscall(SYS_getdents64, folderFd, buffer_.get(), bytes_);
  if (filled < 0) noteListingFailure(errno, folderFd);
  return filled;
}

// The longest record takes 280 bytes, so with a 32768-byte buffer a batch of at most 32488 bytes
// had room for one more entry and was the last.
bool FolderEntries::endsAfter(long filled) const {
  return end_ == FolderEnd::shortBatch &&
         static_cast<std::size_t>(filled) + kLongestRecord <= bytes_;
}

std::size_t FolderEntries::recordLength(std::size_t offset) const {
  std::uint16_t length;
  std::memcpy(&length,
              reinterpret_cast<const char*>(buffer_.get()) + offset + offsetof(RecordHead, length),
              sizeof length);
  return length;
}

FolderEntry FolderEntries::entryAt(std::size_t offset) const {
  const char* record = reinterpret_cast<const char*>(buffer_.get()) + offset;
  // The record's padding counts as room, so the name is cut at its NUL: a 5-byte name in a 32-byte
  // record has room 13 and length 5.
  const std::size_t room = recordLength(offset) - kNameOffset;
  return FolderEntry{
      .name = std::string_view(record + kNameOffset, ::strnlen(record + kNameOffset, room)),
      .type = static_cast<unsigned char>(record[offsetof(RecordHead, type)])};
}

std::vector<ListedEntry> listFolder(int folderFd) {
  std::vector<ListedEntry> listed;
  FolderEntries(kListingBytes).forEach(folderFd, [&](const FolderEntry& entry) {
    listed.push_back(ListedEntry{.name = std::string(entry.name), .type = entry.type});
  });
  return listed;
}

}  // namespace platform
