#ifndef TARVIK_PLATFORM_READ_AT_H_
#define TARVIK_PLATFORM_READ_AT_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace platform {

// At most `limit` bytes of the file open as `fd` from `offset` on (the descriptor's position
// is neither used nor moved): fewer at its end, empty bytes at or past it; nothing when a read
// fails. The bytes grow from 4 KiB by doubling as they fill, so a large limit costs a large
// buffer only for a file that large: most files read whole are small.
//
// `expectedSize` is the file's size as its status gave it: the first read is then sized to
// reach one byte past it, and reading stops as soon as a read ends exactly at it, so a file
// that did not change since is read with one call. A file that grew or shrank meanwhile is
// read as without it.
std::optional<base::Bytes> readAt(int fd, std::uint64_t offset, std::size_t limit,
                                  std::optional<std::uint64_t> expectedSize = std::nullopt);

}  // namespace platform

#endif  // TARVIK_PLATFORM_READ_AT_H_
