#ifndef TARVIK_TARVIKCORE_TRUST_SECRET_STORE_H_
#define TARVIK_TARVIKCORE_TRUST_SECRET_STORE_H_

#include <optional>
#include <string>

#include "base/bytes.h"

namespace tarvik {

// Where secrets are kept: items named by a service and an account, each holding bytes. The
// live forms are the user's keyring and a key file; tests use one in memory.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // The bytes of the item of `service` and `account`; nothing when there is no such item or
  // the store cannot be reached.
  virtual std::optional<base::Bytes> find(const std::string& service,
                                          const std::string& account) const = 0;

  // Keeps `secret` as the item of `service` and `account`, shown under `label`; false when it
  // could not. A store of named items refuses when such an item exists already, whatever it
  // holds, and leaves that item as it is; a store that holds a single key replaces it.
  virtual bool add(const std::string& service, const std::string& account, const std::string& label,
                   const base::Bytes& secret) = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_TRUST_SECRET_STORE_H_
