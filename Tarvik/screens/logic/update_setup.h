#ifndef TARVIK_TARVIK_SCREENS_LOGIC_UPDATE_SETUP_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_UPDATE_SETUP_H_

// Whether the update check is set up: the Info.plist names the feed and the key that signs
// updates. There is no built-in or fallback key, so without both there is no update check.

#include <optional>
#include <string>

#include "CrandleKit/config/owner_config.h"
#include "base/ed25519.h"

namespace tarvik::screens {

struct UpdateSetup {
  std::string feed;            // an https address
  base::Ed25519PublicKey key;  // the key every update archive must be signed with

  friend bool operator==(const UpdateSetup&, const UpdateSetup&) = default;
};

// The feed (KRUpdateFeedURL) and key (KRUpdatePublicKey) of `config`, both read through
// OwnerConfig::value, so a missing, empty or "PLACEHOLDER" value counts as absent. Nothing as
// well when the feed is no https address with a host, or the key is not the Base64 of exactly
// 32 bytes.
std::optional<UpdateSetup> updateSetupOf(const crandle::OwnerConfig& config);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_UPDATE_SETUP_H_
