#ifndef TARVIK_TARVIKCORE_TRUST_TRUST_KEY_PLACE_H_
#define TARVIK_TARVIKCORE_TRUST_TRUST_KEY_PLACE_H_

#include <string>

namespace tarvik {

// Where the trust key was found or kept when it was last asked for, or why there was none.
struct TrustKeyPlace {
  enum class Kind {
    unasked,  // the key was not asked for yet
    keyring,  // the user's keyring
    file,     // the key file at `path`, where no keyring runs
    none,     // no key: `fault` says why
  };
  enum class Fault {
    none,
    keyring,         // a keyring runs but gave no key and took no new one
    keyringAway,     // the key is kept in a keyring that gives none now; `path` is its mark
    fileUnreadable,  // the key file at `path` cannot be read
    fileSize,        // the key file does not hold exactly the key's bytes
    fileLink,        // a link stands at the key file's path
    fileOwner,       // the key file belongs to another user
    fileUnwritable,  // no key file could be made at `path`
  };

  Kind kind = Kind::unasked;
  std::string path;
  Fault fault = Fault::none;

  friend bool operator==(const TrustKeyPlace&, const TrustKeyPlace&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TRUST_TRUST_KEY_PLACE_H_
