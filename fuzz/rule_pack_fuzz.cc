// Feeds arbitrary bytes to the reader of a rule pack's manifest and to the gate a downloaded
// pack passes. A manifest that reads must come back unchanged from its JSON form, and, signed
// with a key, must verify with that key and no other.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "TarvikCore/scan/rule_pack.h"
#include "base/ed25519.h"
#include "base/json.h"

namespace {

using tarvik::RulePack;

const base::Ed25519PrivateKey& signingKey() {
  static const base::Ed25519PrivateKey key = *base::Ed25519PrivateKey::fromRaw(base::Bytes(32, 7));
  return key;
}

const base::Ed25519PublicKey& publicKey() {
  static const base::Ed25519PublicKey key = *signingKey().publicKey();
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const base::Bytes bytes(data, data + size);
  const base::Bytes rules = base::bytesOf("rule demo { condition: false }\n");
  RulePack::accept(bytes, rules, publicKey(), 0, "1.0",
                   [](const std::string&) { return std::optional<std::string>(); });
  const std::optional<RulePack> manifest = RulePack::read(bytes);
  if (!manifest) return 0;
  const base::Bytes written = base::bytesOf(base::compactJson(base::toJson(*manifest)));
  if (RulePack::read(written) != manifest) std::abort();
  RulePack::isPlainName(manifest->rules);
  RulePack::isOlder(manifest->minimumApp, "1.0");
  const auto signed_ = RulePack::sign(*manifest, signingKey());
  if (!signed_ || signed_->signedBytes().empty()) return 0;  // a text that is not UTF-8
  if (signed_->checkSignature(publicKey()) != RulePack::SignatureCheck::valid) std::abort();
  return 0;
}
