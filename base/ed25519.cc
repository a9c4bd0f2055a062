/*
 * Each operation turns the raw 32-byte arrays into a short-lived OpenSSL key object, uses it once
 * and frees it through the unique_ptr deleters on every return path. No state is shared between
 * calls. Library failures come back as an empty optional or false, so callers have to test the
 * result.
 */
#include "base/ed25519.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace base {
namespace {

struct FreeKey {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeContext {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using KeyHandle = std::unique_ptr<EVP_PKEY, FreeKey>;
using ContextHandle = std::unique_ptr<EVP_MD_CTX, FreeContext>;

// The size is tested before the copy because `raw` has room for N bytes only: with N = 32, inputs
// of 31 or 33 bytes both give nothing.
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> exactly(const Bytes& bytes) {
  if (bytes.size() != N) return std::nullopt;
  std::array<std::uint8_t, N> raw{};
  std::copy(bytes.begin(), bytes.end(), raw.begin());
  return raw;
}

}  // namespace

std::optional<Ed25519PublicKey> Ed25519PublicKey::fromRaw(const Bytes& bytes) {
  const auto raw = exactly<32>(bytes);
  if (!raw) return std::nullopt;
  return Ed25519PublicKey{.raw = *raw};
}

std::optional<Ed25519PrivateKey> Ed25519PrivateKey::generate() {
  Ed25519PrivateKey key;
  // Anything but 1 means the seed was not filled with random bytes, so the key must not leave this
  // function.
  if (RAND_priv_bytes(key.seed.data(), static_cast<int>(key.seed.size())) != 1) return std::nullopt;
  return key;
}

std::optional<Ed25519PrivateKey> Ed25519PrivateKey::fromRaw(const Bytes& bytes) {
  const auto seed = exactly<32>(bytes);
  if (!seed) return std::nullopt;
  return Ed25519PrivateKey{.seed = *seed};
}

std::optional<Ed25519PublicKey> Ed25519PrivateKey::publicKey() const {
  const KeyHandle key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
  Ed25519PublicKey found;
  // Passed in as the room in the buffer, overwritten with the number of bytes written; both must
  // be 32.
  std::size_t length = found.raw.size();
  if (!key || EVP_PKEY_get_raw_public_key(key.get(), found.raw.data(), &length) != 1 ||
      length != found.raw.size())
    return std::nullopt;
  return found;
}

bool verifyEd25519(const Ed25519PublicKey& key, const Bytes& message, const Bytes& signature) {
  if (signature.size() != 64) return false;
  const KeyHandle handle(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.raw.data(), key.raw.size()));
  const ContextHandle context(EVP_MD_CTX_new());
  // The digest argument stays null because Ed25519 does its own hashing, and the message goes in
  // whole in one call. The result is compared with 1 because OpenSSL may also report errors as
  // negative values, which would convert to true.
  return handle && context &&
         EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, handle.get()) == 1 &&
         EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                          message.size()) == 1;
}

std::optional<Bytes> signEd25519(const Ed25519PrivateKey& key, const Bytes& message) {
  const KeyHandle handle(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, key.seed.data(), key.seed.size()));
  const ContextHandle context(EVP_MD_CTX_new());
  Bytes signature(64);
  std::size_t length = signature.size();
  if (!handle || !context ||
      EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, handle.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) !=
          1 ||
      length != signature.size())
    return std::nullopt;
  return signature;
}

}  // namespace base
