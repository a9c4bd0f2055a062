/*
 * Computes SHA-256 through OpenSSL, either piece by piece with the Sha256 class or in one call for
 * data already in memory. Both take their method from sha256Method, and `require` turns a failed
 * step into an exception. The hex forms pass the raw digest to hexLower.
 */
#include "base/digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace base {
namespace {

// OpenSSL reports success here as exactly 1; 0 and negative values are failures.
void require(int result, const char* what) {
  if (result != 1) throw std::runtime_error(std::string("SHA-256: ") + what + " failed");
}

// The digest's implementation, fetched once: each init with EVP_sha256() would look it up
// among the providers again.
const EVP_MD* sha256Method() {
  static EVP_MD* const fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return fetched != nullptr ? fetched : EVP_sha256();
}

}  // namespace

void Sha256::FreeContext::operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (!context_) throw std::runtime_error("SHA-256: no digest context");
  require(EVP_DigestInit_ex(context_.get(), sha256Method(), nullptr), "init");
}

void Sha256::update(const void* data, std::size_t size) {
  require(EVP_DigestUpdate(context_.get(), data, size), "update");
}

Bytes Sha256::finish() {
  // Room for the longest digest OpenSSL has, cut to the 32 bytes written once `length` is known.
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  require(EVP_DigestFinal_ex(context_.get(), digest.data(), &length), "final");
  digest.resize(length);
  // Starts a new message, so the object can be used again after its digest is taken.
  require(EVP_DigestInit_ex(context_.get(), sha256Method(), nullptr), "init");
  return digest;
}

Bytes sha256(std::string_view data) {
  Bytes digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  require(EVP_Digest(data.data(), data.size(), digest.data(), &length, sha256Method(), nullptr),
          "digest");
  digest.resize(length);
  return digest;
}

Bytes sha256(const Bytes& data) {
  return sha256(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::string sha256Hex(std::string_view data) { return hexLower(sha256(data)); }

std::string sha256Hex(const Bytes& data) { return hexLower(sha256(data)); }

std::string hexLower(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    // High half first: 0x0A becomes "0a".
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

}  // namespace base
