#ifndef TARVIK_BASE_ED25519_H_
#define TARVIK_BASE_ED25519_H_

// Ed25519 signatures (RFC 8032) over OpenSSL.

#include <array>
#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace base {

// The 32 raw bytes of an Ed25519 public key.
struct Ed25519PublicKey {
  std::array<std::uint8_t, 32> raw{};

  // The key whose raw form is `bytes`; nothing unless they are exactly 32 bytes.
  static std::optional<Ed25519PublicKey> fromRaw(const Bytes& bytes);

  friend bool operator==(const Ed25519PublicKey&, const Ed25519PublicKey&) = default;
};

// An Ed25519 private key: its 32-byte seed. A secret: never log, show or store it in the clear.
struct Ed25519PrivateKey {
  std::array<std::uint8_t, 32> seed{};

  // A new key from the system's secure random source; nothing when that fails.
  static std::optional<Ed25519PrivateKey> generate();
  // The key whose seed is `bytes`; nothing unless they are exactly 32 bytes.
  static std::optional<Ed25519PrivateKey> fromRaw(const Bytes& bytes);

  // The matching public key; nothing when the crypto library fails.
  std::optional<Ed25519PublicKey> publicKey() const;
};

// Whether `signature` is a valid signature of `message` by `key`. False for a signature that is
// not 64 bytes long.
bool verifyEd25519(const Ed25519PublicKey& key, const Bytes& message, const Bytes& signature);

// The 64-byte signature of `message` by `key`; nothing when the crypto library fails.
std::optional<Bytes> signEd25519(const Ed25519PrivateKey& key, const Bytes& message);

}  // namespace base

#endif  // TARVIK_BASE_ED25519_H_
