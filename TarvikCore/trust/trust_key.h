#ifndef TARVIK_TARVIKCORE_TRUST_TRUST_KEY_H_
#define TARVIK_TARVIKCORE_TRUST_TRUST_KEY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "TarvikCore/trust/secret_store.h"
#include "base/bytes.h"

namespace tarvik {

// The secret 256-bit key that seals the trusted list. It is drawn at random on first use and
// lives only in the secret store and in memory: it has no text form, and its bytes are wiped
// when a copy goes.
class TrustKey {
 public:
  static constexpr std::size_t kSize = 32;
  // The service and the label of the key's item in a secret store.
  static constexpr std::string_view kService = "Tarvik trusted list";

  // The key of exactly 32 bytes; nothing for any other length.
  static std::optional<TrustKey> fromBytes(std::span<const std::uint8_t> bytes);

  // The key of `account` in `store`: the stored item when it holds exactly 32 bytes; else a new
  // random key, once the store has kept it. Nothing when neither can be had: the store cannot
  // be reached, the random source fails, or the store refuses the new key (a keyring keeps an
  // item of the wrong length as it is, so the answer stays nothing until that item goes).
  static std::optional<TrustKey> fromStore(SecretStore& store, const std::string& account);

  TrustKey(const TrustKey& other) = default;
  TrustKey& operator=(const TrustKey& other) = default;
  ~TrustKey();

  std::span<const std::uint8_t, kSize> bytes() const { return bytes_; }

  // Constant-time comparison.
  friend bool operator==(const TrustKey& a, const TrustKey& b);

 private:
  TrustKey() = default;

  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TRUST_TRUST_KEY_H_
