#include "platform/read_at.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/device_failures.h"

namespace platform {

std::optional<base::Bytes> readAt(int fd, std::uint64_t offset, std::size_t limit,
                                  std::optional<std::uint64_t> expectedSize) {
  base::Bytes bytes;
  if (!readAtInto(fd, offset, limit, expectedSize, bytes)) return std::nullopt;
  return bytes;
}

bool readAtInto(int fd, std::uint64_t offset, std::size_t limit,
                std::optional<std::uint64_t> expectedSize, base::Bytes& bytes) {
  constexpr std::size_t kFirstSize = 4096;
  // No file reaches past the largest offset, and a read that would pass it fails.
  const auto last = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (offset >= last) {
    bytes.clear();
    return true;
  }
  limit = static_cast<std::size_t>(std::min<std::uint64_t>(limit, last - offset));
  // Where the file ends if it did not change, relative to `offset`.
  std::optional<std::uint64_t> expectedEnd;
  if (expectedSize) expectedEnd = *expectedSize > offset ? *expectedSize - offset : 0;
  // The buffer's bytes are read over, so only those beyond its former size are set first.
  const std::uint64_t first = expectedEnd ? *expectedEnd + 1 : kFirstSize;
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, first)));
  std::size_t done = 0;
  while (done < limit) {
    if (done == bytes.size())
      bytes.resize(std::min(limit, std::max<std::size_t>(kFirstSize, 2 * done)));
    const ssize_t got =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      noteFailure(errno, fd);
      return false;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    // A read that stopped short exactly at the expected end met the end of the file.
    if (expectedEnd && done == *expectedEnd && done < bytes.size()) break;
  }
  bytes.resize(done);
  return true;
}

}  // namespace platform
