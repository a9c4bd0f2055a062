/*
 * Gets the sealing key from a store or creates it there, and wipes the temporary buffers and each
 * key object when they go out of scope.
 */
#include "TarvikCore/trust/trust_key.h"

#include <algorithm>

#include "base/secrets.h"

namespace tarvik {
namespace {

// Wipes the bytes of a secret that passed through an ordinary buffer once they are read.
struct WipedOnExit {
  base::Bytes& bytes;
  ~WipedOnExit() { base::wipe(bytes); }
};

}  // namespace

std::optional<TrustKey> TrustKey::fromBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  TrustKey key;
  std::copy(bytes.begin(), bytes.end(), key.bytes_.begin());
  return key;
}

std::optional<TrustKey> TrustKey::fromStore(SecretStore& store, const std::string& account) {
  const std::string service(kService);
  if (auto stored = store.find(service, account)) {
    const WipedOnExit wiped{*stored};
    // `fromBytes` copies the bytes before the guard wipes them. A wrong length falls through to a
    // new key.
    if (auto key = fromBytes(*stored)) return key;
  }
  auto fresh = base::secureRandomBytes(kSize);
  if (!fresh) return std::nullopt;
  const WipedOnExit wiped{*fresh};
  // A key the store did not keep is not returned: a list sealed with it could not be checked
  // later.
  if (!store.add(service, account, service, *fresh)) return std::nullopt;
  return fromBytes(*fresh);
}

TrustKey::~TrustKey() { base::wipe(bytes_); }

bool operator==(const TrustKey& a, const TrustKey& b) {
  return base::constantTimeEqual(a.bytes_, b.bytes_);
}

}  // namespace tarvik
