/*
 * Thin wrappers over OpenSSL for random bytes, wiping and comparison.
 */
#include "base/secrets.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>

namespace base {

std::optional<Bytes> secureRandomBytes(std::size_t count) {
  // RAND_priv_bytes takes an int length, so a larger count is refused before the cast.
  if (count > INT_MAX) return std::nullopt;
  Bytes bytes(count);
  if (RAND_priv_bytes(bytes.data(), static_cast<int>(count)) != 1) return std::nullopt;
  return bytes;
}

void wipe(std::span<std::uint8_t> memory) { OPENSSL_cleanse(memory.data(), memory.size()); }

bool constantTimeEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  // The size check comes first because CRYPTO_memcmp reads a.size() bytes from both.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace base
