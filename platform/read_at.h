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
std::optional<base::Bytes> readAt(int fd, std::uint64_t offset, std::size_t limit);

}  // namespace platform

#endif  // TARVIK_PLATFORM_READ_AT_H_
