#ifndef TARVIK_BASE_SECRETS_H_
#define TARVIK_BASE_SECRETS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"

namespace base {

// `count` bytes from the system's secure random source; nothing when it fails.
std::optional<Bytes> secureRandomBytes(std::size_t count);

// Overwrites memory that held a secret, in a way the compiler does not drop.
void wipe(std::span<std::uint8_t> memory);

// Whether two runs of bytes are equal, in a time that depends on their length only, so that
// comparing a secret code tells nothing about where it differs. Runs of different lengths are
// unequal.
bool constantTimeEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace base

#endif  // TARVIK_BASE_SECRETS_H_
