#ifndef TARVIK_PLATFORM_SECRETS_SECRET_LIBRARY_H_
#define TARVIK_PLATFORM_SECRETS_SECRET_LIBRARY_H_

// The calls of libsecret that the key ring's items need, from the library loaded on their first
// use: the program is not linked with it, so that a start does not load it (with GIO and the
// libraries GIO needs) before anything asks the key ring. Every caller asks `ready()` first and
// reaches libsecret only through `api()`.

#include <libsecret/secret.h>

namespace platform::secret {

struct Api {
  decltype(&::secret_password_lookup_binary_sync) password_lookup_binary_sync;
  decltype(&::secret_password_store_binary_sync) password_store_binary_sync;
  decltype(&::secret_value_new) value_new;
  decltype(&::secret_value_get) value_get;
  decltype(&::secret_value_unref) value_unref;
};

// Whether libsecret is loaded, with all of the calls; loaded on the first ask, from any thread.
bool ready();

// The calls; only once `ready()` said yes.
const Api& api();

}  // namespace platform::secret

#endif  // TARVIK_PLATFORM_SECRETS_SECRET_LIBRARY_H_
