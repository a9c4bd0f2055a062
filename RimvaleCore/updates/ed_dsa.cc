/*
 * Checks an Ed25519 signature given as Base64 text, turning every decoding problem into a plain
 * false.
 */
#include "RimvaleCore/updates/ed_dsa.h"

#include "base/base64.h"
#include "base/ed25519.h"

namespace rimvale::EdDSA {

bool valid(std::string_view signature, const base::Bytes& data, std::string_view key) {
  const auto keyBytes = base::fromBase64(key);
  if (!keyBytes) return false;
  const auto signatureBytes = base::fromBase64(signature);
  if (!signatureBytes) return false;
  const auto publicKey = base::Ed25519PublicKey::fromRaw(*keyBytes);
  // The key is tested first, so it is never dereferenced when the decoded bytes make no key.
  return publicKey && base::verifyEd25519(*publicKey, data, *signatureBytes);
}

}  // namespace rimvale::EdDSA
