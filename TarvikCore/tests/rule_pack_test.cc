// Rule pack manifests: signed bytes, names, versions and the order of `accept`'s refusals.

#include "TarvikCore/scan/rule_pack.h"

#include <gtest/gtest.h>

#include "TarvikCore/tests/rule_pack_maker.h"
#include "base/base64.h"

namespace tarvik {
namespace {

using Kind = RulePack::Refusal::Kind;
using testing::makePack;
using testing::TestKeys;

// The text is not compiled in these tests, as Gate answers in place of a compiler; its hash and
// encoding are what count.
const std::string kRules = "rule a { condition: true }";

// Runs accept, counting the compile calls and answering with `compileMessage`.
struct Gate {
  // A reference, so the keys must outlive the gate.
  const TestKeys& keys;
  // Version of the pack in use; accept wants a higher one. 0 stands for no pack.
  std::int64_t current = 0;
  std::string appVersion = "1.2";
  // nullopt means the rules compiled; a text is the compiler's complaint and ends up in the
  // refusal.
  std::optional<std::string> compileMessage = std::nullopt;
  int compiles = 0;

  std::variant<RulePack, RulePack::Refusal> run(const base::Bytes& manifest,
                                                const base::Bytes& rules) {
    return RulePack::accept(manifest, rules, keys.publicKey, current, appVersion,
                            [this](const std::string&) {
                              ++compiles;
                              return compileMessage;
                            });
  }
};

// nullopt means the pack was accepted.
std::optional<Kind> refusalOf(const std::variant<RulePack, RulePack::Refusal>& result) {
  if (const auto* refusal = std::get_if<RulePack::Refusal>(&result)) return refusal->kind;
  return std::nullopt;
}

base::Bytes manifestBytes(const base::Json& json) { return base::bytesOf(json.dump()); }

TEST(RulePackTest, SignedBytesAreTheCanonicalForm) {
  const RulePack pack{
      .version = 3,
      .date = "2024/05/01",
      .sha256 = "H",
      .minimumApp = "1.2.0",
      .rules = "rules.yar",
      .count = 2,
      .sources = {{.name = "Å set", .licence = "MIT", .url = "https://example.org/r", .rules = 2}},
      .signature = "c2lnbmVk"};
  // Keys are sorted at both levels, there is no white space, and slashes and non-ASCII letters
  // stay unescaped. The signature is blanked, since it can't cover itself. A change to this form
  // would make signatures made earlier fail.
  EXPECT_EQ(base::rawText(pack.signedBytes()),
            "{\"count\":2,\"date\":\"2024/05/01\",\"minimumApp\":\"1.2.0\",\"rules\":\"rules.yar\","
            "\"sha256\":\"H\",\"signature\":\"\",\"sources\":[{\"licence\":\"MIT\",\"name\":\"Å "
            "set\",\"rules\":2,\"url\":\"https://example.org/r\"}],\"version\":3}");
  // The byte 0xff can't occur in UTF-8, so there is no valid JSON text to sign; the result is
  // empty instead of an exception.
  RulePack broken = pack;
  broken.date = "\xff";
  EXPECT_TRUE(broken.signedBytes().empty());
}

TEST(RulePackTest, ReadsOnlyCompleteManifests) {
  const TestKeys keys;
  base::Json json = base::toJson(makePack(keys, 1, kRules).pack);
  json["extra"] = true;
  EXPECT_TRUE(RulePack::read(manifestBytes(json)));
  for (const auto& [key, value] : {std::pair<std::string, base::Json>{"version", "1"},
                                   {"count", nullptr},
                                   {"sources", base::Json::object()}}) {
    base::Json damaged = json;
    damaged[key] = value;
    EXPECT_FALSE(RulePack::read(manifestBytes(damaged))) << key;
  }
  base::Json missing = json;
  missing.erase("count");
  EXPECT_FALSE(RulePack::read(manifestBytes(missing)));
  EXPECT_FALSE(RulePack::read(base::bytesOf("not json")));
}

// A feed's manifest is read before its signature is checked, so its size alone must bound the
// cost of reading it: many keys in one object under an unknown key read at once, and deep
// nesting is refused.
TEST(RulePackTest, ReadsManifestsWithManyKeysOrDeepNesting) {
  const TestKeys keys;
  const std::string complete = base::compactJson(base::toJson(makePack(keys, 1, kRules).pack));
  // Drops the closing brace of a complete manifest, adds the extra member and closes it again, so
  // only the extra part can cause a refusal.
  const auto withExtra = [&](const std::string& extra) {
    return base::bytesOf(complete.substr(0, complete.size() - 1) + ",\"extra\":" + extra + "}");
  };
  // With a linear search for duplicates on each insert, 50000 keys would take about 1.25 billion
  // comparisons.
  std::string manyKeys = "{";
  for (int i = 0; i < 50000; ++i) manyKeys += "\"k" + std::to_string(i) + "\":0,";
  manyKeys += "\"end\":0}";
  EXPECT_TRUE(RulePack::read(withExtra(manyKeys)));
  // A reader that recurses into each level could run out of stack at 100000 brackets.
  EXPECT_FALSE(RulePack::read(withExtra(std::string(100000, '[') + std::string(100000, ']'))));
}

TEST(RulePackTest, PlainNames) {
  EXPECT_TRUE(RulePack::isPlainName("rules.yar"));
  EXPECT_TRUE(RulePack::isPlainName(std::string(99, 'r')));
  // 98 letters and the accented one are 99 characters but 100 bytes in UTF-8, so the limit of 99
  // counts characters.
  EXPECT_TRUE(RulePack::isPlainName(std::string(98, 'r') + "é"));
  for (const std::string& name : std::vector<std::string>{"", "../rules.yar", "sub/rules.yar",
                                                          ".rules", "..", std::string(100, 'r')})
    EXPECT_FALSE(RulePack::isPlainName(name)) << name;
}

TEST(RulePackTest, ComparesDottedVersions) {
  // Parts compare as numbers, so 1.9 is older than 1.10, and missing parts count as 0. Empty parts
  // are skipped: 1..2 reads as 1.2, whereas 1.0.2 would be older than 1.2. In 1.2b the last part
  // is no number, so it falls below 1.1.
  const std::vector<std::tuple<std::string, std::string, bool>> cases{
      {"1.2", "1.2.0", false}, {"1.2.0", "1.2", false}, {"1.9", "1.10", true},
      {"1.10", "1.9", false},  {"1.2b", "1.1", true},   {"1..2", "1.2", false},
      {".1.2.", "1.2", false}, {"1.2", "1.2.1", true},  {"1.2", "1.1.9", false},
      {"-1", "0", true},       {"+2", "2", false},      {"", "0.0.1", true},
      {"1.--5", "1.1", true},  {"1.+-1", "1.0", false}};
  for (const auto& [a, b, older] : cases)
    EXPECT_EQ(RulePack::isOlder(a, b), older) << a << " vs " << b;
}

TEST(RulePackTest, AcceptsASoundPackAsItStoodAndCompilesItLast) {
  const TestKeys keys;
  const auto made = makePack(keys, 8, kRules, "1.2.0");
  Gate gate{.keys = keys, .current = 7};
  const auto result = gate.run(made.manifest, made.rules);
  ASSERT_TRUE(std::holds_alternative<RulePack>(result));
  EXPECT_EQ(std::get<RulePack>(result), made.pack);
  EXPECT_EQ(gate.compiles, 1);

  // The gate still holds 7 as the current version, so the same pack passes the earlier checks
  // again and reaches the compiler.
  gate.compileMessage = "line 1: syntax error";
  EXPECT_EQ(std::get<RulePack::Refusal>(gate.run(made.manifest, made.rules)),
            (RulePack::Refusal{Kind::compile, "line 1: syntax error"}));
}

TEST(RulePackTest, VerificationSurvivesReorderingAndWhiteSpace) {
  const TestKeys keys;
  const auto made = makePack(keys, 1, kRules);
  const base::Json sorted = base::toJson(made.pack);  // nlohmann's plain json sorts keys
  Gate gate{.keys = keys};
  // The signature is checked over bytes rebuilt from the fields, not over the manifest as
  // received, so indenting by 4 does not matter.
  EXPECT_FALSE(refusalOf(gate.run(base::bytesOf(nlohmann::json(sorted).dump(4)), made.rules)));
}

TEST(RulePackTest, RefusesInTheFixedOrder) {
  const TestKeys keys;
  const TestKeys other;
  const auto made = makePack(keys, 8, kRules, "1.2.0");
  const base::Bytes damagedRules = base::bytesOf(kRules + " ");

  // Signing again lets an edited pack pass the signature check, so that a later check is reached.
  // Without it the old signature stays, and no longer fits if a signed field was edited.
  auto edited = [&](const std::function<void(RulePack&)>& edit, bool resign) {
    RulePack pack = made.pack;
    edit(pack);
    if (resign) pack = RulePack::sign(pack, keys.privateKey).value();
    return manifestBytes(base::toJson(pack));
  };
  const base::Bytes notUtf8{0x72, 0xff};
  // The digest is set to match the bad bytes, so the hash check passes and the encoding itself is
  // tested.
  const auto notUtf8Manifest =
      edited([&](RulePack& p) { p.sha256 = base::sha256Hex(notUtf8); }, true);

  struct Case {
    std::string name;
    base::Bytes manifest;
    base::Bytes rules;
    std::int64_t current;
    std::string appVersion;
    Kind expected;
  };
  // Some rows have two faults to pin the order: the signature is checked before the hash, and the
  // version before the encoding of the rules. A signature with a line break makes the manifest
  // unreadable, but an empty one reads and then fails the check.
  const std::vector<Case> cases{
      {"not json", base::bytesOf("{"), made.rules, 7, "1.2", Kind::unreadable},
      {"path name", edited([](RulePack& p) { p.rules = "../rules.yar"; }, true), made.rules, 7,
       "1.2", Kind::unreadable},
      {"line break in signature", edited([](RulePack& p) { p.signature.insert(10, "\n"); }, false),
       made.rules, 7, "1.2", Kind::unreadable},
      {"empty signature", edited([](RulePack& p) { p.signature = ""; }, false), made.rules, 7,
       "1.2", Kind::signature},
      {"other key", makePack(other, 8, kRules).manifest, made.rules, 7, "1.2", Kind::signature},
      {"bad signature and damaged rules", edited([](RulePack& p) { p.count = 3; }, false),
       damagedRules, 7, "1.2", Kind::signature},
      {"edited source url", edited([](RulePack& p) { p.sources[0].url += "x"; }, false), made.rules,
       7, "1.2", Kind::signature},
      {"damaged rules", made.manifest, damagedRules, 7, "1.2", Kind::hash},
      {"same version", made.manifest, made.rules, 8, "1.2", Kind::notNewer},
      {"older version", made.manifest, made.rules, 9, "1.2", Kind::notNewer},
      {"needs 1.2.1", edited([](RulePack& p) { p.minimumApp = "1.2.1"; }, true), made.rules, 7,
       "1.2", Kind::needsNewerApp},
      {"needs 1.10", edited([](RulePack& p) { p.minimumApp = "1.10"; }, true), made.rules, 7, "1.2",
       Kind::needsNewerApp},
      {"rules not UTF-8", notUtf8Manifest, notUtf8, 7, "1.2", Kind::unreadable},
      {"not UTF-8, but not newer", notUtf8Manifest, notUtf8, 8, "1.2", Kind::notNewer},
  };
  for (const Case& each : cases) {
    // A new gate for each case starts compiles at 0; a refused pack must not reach the compiler.
    Gate gate{.keys = keys, .current = each.current, .appVersion = each.appVersion};
    EXPECT_EQ(refusalOf(gate.run(each.manifest, each.rules)), each.expected) << each.name;
    EXPECT_EQ(gate.compiles, 0) << each.name;
  }

  // An upper-case digest that is right in value is still refused.
  std::string upper = made.pack.sha256;
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Gate gate{.keys = keys};
  EXPECT_EQ(refusalOf(gate.run(edited([&](RulePack& p) { p.sha256 = upper; }, true), made.rules)),
            Kind::hash);
  // With no pack in use, version 1 passes and version 0 does not.
  EXPECT_FALSE(refusalOf(gate.run(makePack(keys, 1, kRules).manifest, made.rules)));
  EXPECT_EQ(refusalOf(gate.run(makePack(keys, 0, kRules).manifest, made.rules)), Kind::notNewer);
}

TEST(RulePackTest, SignatureIsBase64OfSixtyFourBytes) {
  const TestKeys keys;
  const auto pack = makePack(keys, 1, kRules).pack;
  EXPECT_EQ(base::fromBase64(pack.signature).value().size(), 64u);
  EXPECT_EQ(pack.checkSignature(keys.publicKey), RulePack::SignatureCheck::valid);
  // Ed25519 gives the same signature for the same key and bytes, and signedBytes blanks the old
  // one, so signing twice yields an equal pack.
  EXPECT_EQ(RulePack::sign(pack, keys.privateKey), pack);  // the old signature plays no part
}

}  // namespace
}  // namespace tarvik
