#ifndef TARVIK_BASE_HMAC_H_
#define TARVIK_BASE_HMAC_H_

#include <cstdint>
#include <span>

#include "base/bytes.h"

namespace base {

// HMAC-SHA256 (RFC 2104) of `data` under `key`, taken as it is: 32 bytes. A failure inside the
// crypto library throws std::runtime_error; it never gives a code of another length.
Bytes hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

}  // namespace base

#endif  // TARVIK_BASE_HMAC_H_
