#ifndef TARVIK_MAC_ADAPTERS_TRUST_LIVE_TRUST_KEY_H_
#define TARVIK_MAC_ADAPTERS_TRUST_LIVE_TRUST_KEY_H_

#include <memory>
#include <optional>
#include <string>

#include "TarvikCore/trust/secret_store.h"
#include "TarvikCore/trust/trust_key.h"

namespace tarvik {

// The secret stores of the trust key on this machine, and the key read from them.
class LiveTrustKey {
 public:
  // The user's keyring through the desktop's Secret Service. Where none runs (no session bus,
  // or no service on it) nothing can be found or added, and there is no key.
  static std::shared_ptr<SecretStore> keyringStore();
  // The key file at the host path `path`: exactly the key's bytes, owner-only. Its one item
  // stands for every service and account; adding replaces it.
  static std::shared_ptr<SecretStore> fileStore(const std::string& path);

  // The trust key of `account` in the keyring; nothing when it can be neither read nor made.
  static std::optional<TrustKey> keychain(const std::string& account);
  // The trust key in the key file at `path`, made anew when the file does not hold exactly 32
  // bytes; nothing when it can be neither read nor written.
  static std::optional<TrustKey> file(const std::string& path);
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_TRUST_LIVE_TRUST_KEY_H_
