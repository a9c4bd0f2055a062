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

// The same into `bytes`, which then holds exactly what was read; false when a read fails
// (`bytes` then holds nothing of use). Its memory is reused, so a loop that reads many files
// through one buffer allocates only as the largest grows, and sets only bytes beyond the
// buffer's former size before reading over them.
bool readAtInto(int fd, std::uint64_t offset, std::size_t limit,
                std::optional<std::uint64_t> expectedSize, base::Bytes& bytes);

}  // namespace platform

#endif  // TARVIK_PLATFORM_READ_AT_H_
