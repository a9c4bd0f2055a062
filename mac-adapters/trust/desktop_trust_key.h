#ifndef TARVIK_MAC_ADAPTERS_TRUST_DESKTOP_TRUST_KEY_H_
#define TARVIK_MAC_ADAPTERS_TRUST_DESKTOP_TRUST_KEY_H_

#include <optional>
#include <string>

#include "TarvikCore/trust/trust_key.h"
#include "TarvikCore/trust/trust_key_place.h"

namespace tarvik {

// The trust key on any Linux desktop: in the user's keyring through the Secret Service, or,
// where no Secret Service is on the session's bus (or the one there holds no key and takes
// none), in a key file of the user's own (mode 0600).
// A key file, once there, is used from then on, even after a keyring appears, so that the list
// sealed with its key stays readable. Likewise a key that the keyring gave leaves a mark beside
// the key file's path (`keyringMark`): where the mark stands and the keyring is gone or gives
// no key, no key file is made, since the list sealed with the keyring's key would not open with
// it; there is then no key until the keyring answers or the mark is removed. A key file that is
// unfit (unreadable, of another size, a link, another user's) is neither used nor replaced:
// there is then no key, and the place says why. Not thread-safe; the model asks from one thread.
class DesktopTrustKey {
 public:
  // `account` names the key's item in the keyring; `keyFile` is the host path of the key file.
  DesktopTrustKey(std::string account, std::string keyFile);

  // "trust.key" in Tarvik's folder of the user's data ($XDG_DATA_HOME/tarvik); nothing
  // without a home.
  static std::optional<std::string> defaultKeyFile();

  // The key, read or made where it belongs; nothing when it can be neither.
  std::optional<TrustKey> key();
  // Where the last `key()` found or kept the key, or why it had none.
  const TrustKeyPlace& place() const { return place_; }

  // The host path of the mark that the key is kept in the keyring: the key file's path with
  // ".in-keyring" added.
  std::string keyringMark() const;

 private:
  bool keyringMarked() const;
  std::optional<TrustKey> fromKeyring();
  std::optional<TrustKey> fromKeyringAway();
  std::optional<TrustKey> fromNewFileOrAway();
  std::optional<TrustKey> fromNewFile();

  std::string account_;
  std::string keyFile_;
  TrustKeyPlace place_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_TRUST_DESKTOP_TRUST_KEY_H_
