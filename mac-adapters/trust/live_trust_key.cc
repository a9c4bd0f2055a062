/*
 * Puts two stores behind the SecretStore interface, the desktop keyring and a single key file, so
 * that TrustKey::fromStore gets a key from either in the same way. Neither store caches a secret:
 * each find or add goes to the platform again.
 */
#include "mac-adapters/trust/live_trust_key.h"

#include "platform/secrets/key_file.h"
#include "platform/secrets/secret_service.h"

namespace tarvik {
namespace {

class KeyringStore final : public SecretStore {
 public:
  std::optional<base::Bytes> find(const std::string& service,
                                  const std::string& account) const override {
    auto lookup = platform::findSecret(service, account);
    // Every outcome but `found` becomes nothing here; DesktopTrustKey::fromKeyring, which must
    // tell `absent` from `none`, calls findSecret itself.
    if (lookup.outcome != platform::SecretLookup::Outcome::found) return std::nullopt;
    return std::move(lookup.secret);
  }

  bool add(const std::string& service, const std::string& account, const std::string& label,
           const base::Bytes& secret) override {
    return platform::addSecret(service, account, label, secret);
  }
};

class KeyFileStore final : public SecretStore {
 public:
  explicit KeyFileStore(std::string path) : path_(std::move(path)) {}

  // One byte more than a key, so that a longer file is told from a key.
  std::optional<base::Bytes> find(const std::string&, const std::string&) const override {
    return platform::readKeyFile(path_, TrustKey::kSize + 1);
  }

  bool add(const std::string&, const std::string&, const std::string&,
           const base::Bytes& secret) override {
    return platform::replaceKeyFile(path_, secret);
  }

 private:
  std::string path_;
};

}  // namespace

std::shared_ptr<SecretStore> LiveTrustKey::keyringStore() {
  return std::make_shared<KeyringStore>();
}

std::shared_ptr<SecretStore> LiveTrustKey::fileStore(const std::string& path) {
  return std::make_shared<KeyFileStore>(path);
}

std::optional<TrustKey> LiveTrustKey::keychain(const std::string& account) {
  // The store lives only until this statement ends, so the reference is good for the call alone.
  return TrustKey::fromStore(*keyringStore(), account);
}

std::optional<TrustKey> LiveTrustKey::file(const std::string& path) {
  // KeyFileStore ignores service and account, so the account passed here has no effect.
  return TrustKey::fromStore(*fileStore(path), "");
}

}  // namespace tarvik
