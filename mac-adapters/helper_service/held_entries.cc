#include "mac-adapters/helper_service/held_entries.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/bytes.h"
#include "base/digest.h"
#include "platform/read_at.h"

namespace tarvik::held_entries {
namespace {

// The digest reads a file in pieces of this size.
constexpr std::size_t kDigestPiece = 1024 * 1024;

}  // namespace

platform::EntrySlot slotIn(const platform::UniqueFd& folder, const std::string& name) {
  return platform::EntrySlot{
      .folder = platform::UniqueFd(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0)), .name = name};
}

std::optional<struct stat> statusOf(int fd) {
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return std::nullopt;
  return status;
}

bool isRootFolder(const platform::UniqueFd& folder, mode_t mask) {
  const auto status = statusOf(folder.get());
  return status && S_ISDIR(status->st_mode) && status->st_uid == 0 && (status->st_mode & mask) == 0;
}

platform::UniqueFd openFile(const platform::UniqueFd& folder, const std::string& name) {
  return platform::openRegularFileAt(slotIn(folder, name), O_RDONLY);
}

std::optional<std::string> digestOf(int file) {
  base::Sha256 hash;
  base::Bytes piece(kDigestPiece);
  for (;;) {
    const ssize_t got = ::read(file, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    hash.update(piece.data(), static_cast<std::size_t>(got));
  }
  return base::hexLower(hash.finish());
}

std::optional<std::string> readFile(const platform::UniqueFd& folder, const std::string& name,
                                    std::size_t limit) {
  const platform::UniqueFd file = openFile(folder, name);
  if (!file) return std::nullopt;
  // One byte past the limit tells a file that is too long from one that just fits.
  const auto bytes = platform::readAt(file.get(), 0, limit + 1);
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return base::rawText(*bytes);
}

}  // namespace tarvik::held_entries
