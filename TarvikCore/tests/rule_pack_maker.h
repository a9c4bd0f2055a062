#ifndef TARVIK_TARVIKCORE_TESTS_RULE_PACK_MAKER_H_
#define TARVIK_TARVIKCORE_TESTS_RULE_PACK_MAKER_H_

// Signed rule packs for tests, made with a key pair generated at run time.

#include <string>

#include "TarvikCore/scan/rule_pack.h"
#include "base/bytes.h"
#include "base/digest.h"
#include "base/ed25519.h"
#include "base/json.h"

namespace tarvik::testing {

struct TestKeys {
  base::Ed25519PrivateKey privateKey = base::Ed25519PrivateKey::generate().value();
  base::Ed25519PublicKey publicKey = privateKey.publicKey().value();
};

struct MadePack {
  RulePack pack;
  base::Bytes manifest;  // "manifest.json" as written
  base::Bytes rules;
};

// A pack of `rules` under `version`, signed by `keys` and written compactly in field order.
inline MadePack makePack(const TestKeys& keys, std::int64_t version, const std::string& rules,
                         const std::string& minimumApp = "1.0") {
  const RulePack unsigned_{
      .version = version,
      .date = "2024/05/01",
      .sha256 = base::sha256Hex(rules),
      .minimumApp = minimumApp,
      .rules = "rules.yar",
      .count = 1,
      .sources = {{.name = "tarvik", .licence = "MIT", .url = "https://example.org/r", .rules = 1}},
      .signature = ""};
  RulePack pack = RulePack::sign(unsigned_, keys.privateKey).value();
  return MadePack{.pack = pack,
                  .manifest = base::bytesOf(base::compactJson(base::toJson(pack))),
                  .rules = base::bytesOf(rules)};
}

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIKCORE_TESTS_RULE_PACK_MAKER_H_
