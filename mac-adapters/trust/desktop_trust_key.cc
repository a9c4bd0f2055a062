#include "mac-adapters/trust/desktop_trust_key.h"

#include <filesystem>
#include <system_error>

#include "base/secrets.h"
#include "mac-adapters/trust/live_trust_key.h"
#include "platform/secrets/key_file.h"
#include "platform/secrets/secret_service.h"
#include "platform/user_folders.h"

namespace tarvik {
namespace {

using Fault = TrustKeyPlace::Fault;
using State = platform::OwnKeyFile::State;

Fault faultOf(State state) {
  switch (state) {
    case State::wrongSize:
      return Fault::fileSize;
    case State::link:
      return Fault::fileLink;
    case State::otherOwner:
      return Fault::fileOwner;
    default:
      return Fault::fileUnreadable;
  }
}

}  // namespace

DesktopTrustKey::DesktopTrustKey(std::string account, std::string keyFile)
    : account_(std::move(account)), keyFile_(std::move(keyFile)) {}

std::optional<std::string> DesktopTrustKey::defaultKeyFile() {
  const std::optional<std::string> data = platform::dataHome();
  if (!data) return std::nullopt;
  return *data + "/tarvik/trust.key";
}

std::optional<TrustKey> DesktopTrustKey::key() {
  platform::OwnKeyFile file = platform::readOwnKeyFile(keyFile_, TrustKey::kSize);
  if (file.state == State::read) {
    const std::optional<TrustKey> key = TrustKey::fromBytes(file.bytes);
    base::wipe(file.bytes);
    place_ = {.kind = TrustKeyPlace::Kind::file, .path = keyFile_};
    return key;
  }
  if (file.state != State::missing) {
    place_ = {.kind = TrustKeyPlace::Kind::none, .path = keyFile_, .fault = faultOf(file.state)};
    return std::nullopt;
  }
  return fromKeyring();
}

std::string DesktopTrustKey::keyringMark() const { return keyFile_ + ".in-keyring"; }

bool DesktopTrustKey::keyringMarked() const {
  std::error_code error;
  // Anything at the mark's path counts, so that a mark that cannot be read keeps the list safe.
  return std::filesystem::symlink_status(keyringMark(), error).type() !=
         std::filesystem::file_type::not_found;
}

std::optional<TrustKey> DesktopTrustKey::fromKeyringAway() {
  place_ = {.kind = TrustKeyPlace::Kind::none, .path = keyringMark(), .fault = Fault::keyringAway};
  return std::nullopt;
}

std::optional<TrustKey> DesktopTrustKey::fromKeyring() {
  platform::SecretLookup lookup = platform::findSecret(std::string(TrustKey::kService), account_);
  if (lookup.outcome == platform::SecretLookup::Outcome::absent) return fromNewFileOrAway();
  std::optional<TrustKey> key;
  if (lookup.outcome == platform::SecretLookup::Outcome::found) {
    key = TrustKey::fromBytes(lookup.secret);
    base::wipe(lookup.secret);
  }
  // Anything but a key of the right size goes the keyring's own way: a new item where there is
  // none, and no key where an item of another size stands.
  if (!key) key = LiveTrustKey::keychain(account_);
  // A keyring that holds no key and takes none (no collection it can make, no one to unlock
  // it) keeps nothing that a key file could orphan.
  if (!key && lookup.outcome == platform::SecretLookup::Outcome::none) return fromNewFileOrAway();
  // Marked once, so that a later session without the keyring makes no key of its own.
  if (key && !keyringMarked()) platform::replaceKeyFile(keyringMark(), {});
  place_ = {.kind = key ? TrustKeyPlace::Kind::keyring : TrustKeyPlace::Kind::none,
            .path = {},
            .fault = key ? Fault::none : Fault::keyring};
  return key;
}

std::optional<TrustKey> DesktopTrustKey::fromNewFileOrAway() {
  return keyringMarked() ? fromKeyringAway() : fromNewFile();
}

std::optional<TrustKey> DesktopTrustKey::fromNewFile() {
  std::optional<TrustKey> key = LiveTrustKey::file(keyFile_);
  place_ = key ? TrustKeyPlace{.kind = TrustKeyPlace::Kind::file, .path = keyFile_}
               : TrustKeyPlace{.kind = TrustKeyPlace::Kind::none,
                               .path = keyFile_,
                               .fault = Fault::fileUnwritable};
  return key;
}

}  // namespace tarvik
