/*
 * Runs OpenSSL's EVP_MAC sequence once per call: fetch the algorithm, make a context, initialise
 * it with key and digest, feed the data, take the code. Every failed step ends in an exception,
 * and the deleters free both handles on that path too.
 */
#include "base/hmac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace base {
namespace {

struct FreeMac {
  void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct FreeMacContext {
  void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};

}  // namespace

Bytes hmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  const std::unique_ptr<EVP_MAC, FreeMac> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  // A failed fetch leaves this null as well, so the single check below covers both handles.
  const std::unique_ptr<EVP_MAC_CTX, FreeMacContext> context(mac ? EVP_MAC_CTX_new(mac.get())
                                                                 : nullptr);
  if (!context) throw std::runtime_error("HMAC is not available");
  // A writable array because the parameter constructor takes a non-const pointer; the length 0
  // given there makes it measure the string itself.
  char digest[] = "SHA256";
  const OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_end()};
  // An empty key is a valid HMAC key; the library wants a non-null pointer for it.
  static const std::uint8_t kNoKey = 0;
  // Sized for the largest digest, then cut to the 32 bytes written.
  Bytes code(EVP_MAX_MD_SIZE);
  std::size_t length = 0;
  if (EVP_MAC_init(context.get(), key.empty() ? &kNoKey : key.data(), key.size(), parameters) !=
          1 ||
      EVP_MAC_update(context.get(), data.data(), data.size()) != 1 ||
      EVP_MAC_final(context.get(), code.data(), &length, code.size()) != 1 || length != 32) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
  code.resize(length);
  return code;
}

}  // namespace base
