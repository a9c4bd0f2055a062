#ifndef TARVIK_BASE_DIGEST_H_
#define TARVIK_BASE_DIGEST_H_

#include <openssl/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace base {

// The 32-byte SHA-256 digest of some data, raw or as lower-case hex.
Bytes sha256(std::string_view data);
Bytes sha256(const Bytes& data);
std::string sha256Hex(std::string_view data);
std::string sha256Hex(const Bytes& data);

// `bytes` as lower-case hex, two digits a byte.
std::string hexLower(const Bytes& bytes);

// A SHA-256 digest taken piece by piece, for data too large to hold at once:
//
//   Sha256 hash;
//   while (...) hash.update(chunk.data(), chunk.size());
//   Bytes digest = hash.finish();
//
// finish() gives the digest of everything given since construction or the last finish() and
// starts afresh. A moved-from hash may only be destroyed or assigned to. A failure inside the
// crypto library (it cannot allocate, or SHA-256 is not offered) throws std::runtime_error.
class Sha256 {
 public:
  Sha256();
  Sha256(Sha256&&) noexcept = default;
  Sha256& operator=(Sha256&&) noexcept = default;

  void update(const void* data, std::size_t size);
  Bytes finish();

 private:
  struct FreeContext {
    void operator()(EVP_MD_CTX* context) const;
  };
  std::unique_ptr<EVP_MD_CTX, FreeContext> context_;
};

}  // namespace base

#endif  // TARVIK_BASE_DIGEST_H_
