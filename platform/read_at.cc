#include "platform/read_at.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace platform {

std::optional<base::Bytes> readAt(int fd, std::uint64_t offset, std::size_t limit) {
  constexpr std::size_t kFirstSize = 4096;
  // No file reaches past the largest offset, and a read that would pass it fails.
  const auto last = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  if (offset >= last) return base::Bytes();
  limit = static_cast<std::size_t>(std::min<std::uint64_t>(limit, last - offset));
  base::Bytes bytes;
  std::size_t done = 0;
  while (done < limit) {
    if (done == bytes.size()) bytes.resize(std::min(limit, std::max(kFirstSize, 2 * done)));
    const ssize_t got =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace platform
