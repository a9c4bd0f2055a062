/*
 * Turns two configuration texts into a checked feed and key pair, or into nothing if either fails,
 * so a caller never gets a half-filled setup.
 */
#include "Tarvik/screens/logic/update_setup.h"

#include "CrandleKit/updates/appcast_feed.h"
#include "base/base64.h"

namespace tarvik::screens {

std::optional<UpdateSetup> updateSetupOf(const crandle::OwnerConfig& config) {
  const std::optional<std::string> feed = config.value(crandle::OwnerConfig::kUpdateFeedURLKey);
  if (!feed || !crandle::isHttpsURL(*feed)) return std::nullopt;
  const std::optional<std::string> keyText =
      config.value(crandle::OwnerConfig::kUpdatePublicKeyKey);
  const std::optional<base::Bytes> raw = keyText ? base::fromBase64(*keyText) : std::nullopt;
  const std::optional<base::Ed25519PublicKey> key =
      raw ? base::Ed25519PublicKey::fromRaw(*raw) : std::nullopt;
  // An absent key text, undecodable Base64 and bytes the key type rejects all arrive here as an
  // empty key.
  if (!key) return std::nullopt;
  return UpdateSetup{.feed = *feed, .key = *key};
}

}  // namespace tarvik::screens
