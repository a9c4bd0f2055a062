// The rule store over an in-memory disk: which pack is current, the matcher cache, installs.

#include "TarvikCore/scan/rule_store.h"

#include <gtest/gtest.h>

#include "CrandleKit/store/kit_log.h"
#include "RimvaleCore/files/memory_file_system.h"
#include "TarvikCore/scan/rule_imports.h"
#include "TarvikCore/tests/rule_pack_maker.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Kind = RulePack::Refusal::Kind;
using testing::MadePack;
using testing::makePack;
using testing::TestKeys;

// The store reads installed packs from kFolder and the app's own pack from kBuiltin. Some tests
// spell the same paths out as plain strings in files->rewrite, so a change here must be made there
// too.
const ItemPath kFolder("/data/Rules");
const ItemPath kBuiltin("/app/Rules");

// The result is an engaged optional with an empty list, not nullopt. What the tests use is the
// object's identity: each compile makes a new one, so comparing pointers tells a cached matcher
// from a recompiled one.
class NoMatches final : public RuleMatcher {
 public:
  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t>) const override {
    return std::vector<RuleHit>{};
  }
};

// Writes into the in-memory disk, or fails when told to.
class MemoryInstaller final : public RulePackInstalling {
 public:
  explicit MemoryInstaller(std::shared_ptr<rimvale::MemoryFileSystem> files)
      : files_(std::move(files)) {}
  bool replace(const ItemPath& folder, const std::string& rulesName, const base::Bytes& rules,
               const base::Bytes& manifest) override {
    // Counted before the failure check, so a failed attempt counts too, and a count of zero proves
    // that install stopped before reaching the installer.
    ++calls;
    if (fails) return false;
    files_->file(folder.appending(rulesName), rules);
    files_->file(folder.appending("manifest.json"), manifest);
    return true;
  }
  bool fails = false;
  int calls = 0;

 private:
  // The same disk the store reads, so a pack written by replace() is there at the store's next
  // look.
  std::shared_ptr<rimvale::MemoryFileSystem> files_;
};

class RuleStoreTest : public ::testing::Test {
 protected:
  // Writes a pack's two files straight to the disk, past install() and the installer's call count,
  // so a test can place a pack in either folder without a version or compile check.
  void put(const ItemPath& folder, const MadePack& made) {
    files->file(folder.appending("rules.yar"), made.rules);
    files->file(folder.appending("manifest.json"), made.manifest);
  }
  // One disk serves as both the installed and the built-in file system; only the folders differ.
  // The compile callback captures this fixture, so the store must not outlive it.
  RuleStore store(std::optional<base::Ed25519PublicKey> key) {
    return RuleStore(
        files, installer,
        [this](const std::string& text)
            -> std::variant<std::shared_ptr<const RuleMatcher>, RuleCompileFailure> {
          // Recorded before the text is looked at, so a compile that fails leaves an entry too.
          compiled.push_back(text);
          if (text.find("broken") != std::string::npos)
            return RuleCompileFailure{"line 1: syntax error"};
          return std::make_shared<NoMatches>();
        },
        kFolder, files, kBuiltin, key);
  }
  std::optional<std::int64_t> currentVersion(const RuleStore& rules) {
    const auto pack = rules.current();
    return pack ? std::optional(pack->pack.version) : std::nullopt;
  }

  TestKeys keys;
  // The installer's initialiser below uses this pointer, and members are initialised in the order
  // they are declared, so files must stay above installer.
  std::shared_ptr<rimvale::MemoryFileSystem> files =
      std::make_shared<rimvale::MemoryFileSystem>(base::Date(0));
  std::shared_ptr<MemoryInstaller> installer = std::make_shared<MemoryInstaller>(files);
  std::vector<std::string> compiled;
};

TEST_F(RuleStoreTest, NewerSignedInstalledPackWinsTiesGoToTheBuiltIn) {
  // At 5 against 5 the built-in text is served; only when the installed pack goes to 6 does its
  // text replace it.
  put(kBuiltin, makePack(keys, 5, "builtin"));
  put(kFolder, makePack(keys, 5, "installed"));
  EXPECT_EQ(base::rawText(store(keys.publicKey).current()->rules), "builtin");
  put(kFolder, makePack(keys, 6, "installed"));
  EXPECT_EQ(base::rawText(store(keys.publicKey).current()->rules), "installed");
  EXPECT_EQ(currentVersion(store(std::nullopt)), 5);  // no key: installed packs are ignored
  // These are other keys than the ones that signed version 6, so that pack is passed over and the
  // built-in 5 is left.
  EXPECT_EQ(currentVersion(store(TestKeys().publicKey)), 5);
}

TEST_F(RuleStoreTest, TamperedInstalledPacksFallBack) {
  put(kBuiltin, makePack(keys, 5, "builtin"));
  put(kFolder, makePack(keys, 6, "installed"));
  // Only the rules change. The manifest keeps its valid signature, but its digest no longer fits
  // the text.
  files->rewrite("/data/Rules/rules.yar", "installed, edited");
  EXPECT_EQ(currentVersion(store(keys.publicKey)), 5);

  auto edited = makePack(keys, 6, "installed");
  // The count is changed after signing while the rules stay as they were, so here the signature is
  // the one thing that can give the edit away.
  edited.pack.count = 99;
  put(kFolder, edited);
  files->file(kFolder.appending("manifest.json"),
              base::bytesOf(base::compactJson(base::toJson(edited.pack))));
  EXPECT_EQ(currentVersion(store(keys.publicKey)), 5);
}

TEST_F(RuleStoreTest, BuiltInSignatureIsNotCheckedButItsDigestIs) {
  auto builtin = makePack(keys, 5, "builtin");
  builtin.pack.signature = "";
  // The made manifest bytes were encoded before the signature was changed, so put() would write
  // the old one. The test writes the rules and encodes the changed pack itself.
  files->file(kBuiltin.appending("rules.yar"), builtin.rules);
  files->file(kBuiltin.appending("manifest.json"),
              base::bytesOf(base::compactJson(base::toJson(builtin.pack))));
  EXPECT_EQ(currentVersion(store(keys.publicKey)), 5);
  // The edited text breaks the digest, and with no installed pack to turn to, the store has no
  // current pack at all.
  files->rewrite("/app/Rules/rules.yar", "builtin, edited");
  EXPECT_EQ(currentVersion(store(keys.publicKey)), std::nullopt);
}

TEST_F(RuleStoreTest, WithoutBuiltInTheInstalledPackNeedsVersionOne) {
  // With no built-in pack, an installed one is measured as if against version 0: 0 is not newer
  // and is ignored, 1 is.
  put(kFolder, makePack(keys, 0, "installed"));
  EXPECT_EQ(currentVersion(store(keys.publicKey)), std::nullopt);
  put(kFolder, makePack(keys, 1, "installed"));
  EXPECT_EQ(currentVersion(store(keys.publicKey)), 1);
}

TEST_F(RuleStoreTest, CompilesOncePerVersion) {
  RuleStore rules = store(keys.publicKey);
  // The store starts on an empty disk. This failure must not be remembered, since the same store
  // has to find the pack that is put there next.
  EXPECT_EQ(std::get<RuleCompileFailure>(rules.matcher()).message, "no rules");
  put(kBuiltin, makePack(keys, 5, "builtin"));
  const auto first = std::get<RuleStore::Compiled>(rules.matcher());
  const auto second = std::get<RuleStore::Compiled>(rules.matcher());
  EXPECT_EQ(first.version, 5);
  // Pointer equality shows that the second call returned the cached matcher; the compile list,
  // still one entry long, confirms it.
  EXPECT_EQ(first.matcher, second.matcher);
  EXPECT_EQ(compiled, std::vector<std::string>{"builtin"});

  const auto newer = makePack(keys, 6, "installed");
  ASSERT_TRUE(std::holds_alternative<RulePack>(
      rules.install(newer.manifest, newer.rules, keys.publicKey, "1.0")));
  // The pack changed from 5 to 6 under a live store, so the matcher cached for 5 no longer serves.
  // The matcher that install compiled as its test is not kept, which is why "installed" is
  // compiled twice.
  const auto third = std::get<RuleStore::Compiled>(rules.matcher());
  EXPECT_EQ(third.version, 6);
  EXPECT_NE(third.matcher, first.matcher);
  // The install's own compile test, then the matcher's compile.
  EXPECT_EQ(compiled, (std::vector<std::string>{"builtin", "installed", "installed"}));
}

TEST_F(RuleStoreTest, TellsOfAnImportNoRuleUsesOnceItCompiles) {
  std::vector<std::string> logged;
  const crandle::LogSink before = crandle::useLogSink(
      [&](const crandle::LogMessage& message) { logged.push_back(message.text); });
  RuleStore rules = store(keys.publicKey);
  // Rule a names math but not pe, so just pe is reported.
  put(kBuiltin, makePack(keys, 5, "import \"pe\"\nimport \"math\"\nrule a { condition: math.x }"));
  ASSERT_TRUE(std::holds_alternative<RuleStore::Compiled>(rules.matcher()));
  // The second call is answered from the cache and logs nothing more, so the notice appears once
  // for a pack, not once for each request.
  ASSERT_TRUE(std::holds_alternative<RuleStore::Compiled>(rules.matcher()));
  crandle::useLogSink(before);
  EXPECT_EQ(logged,
            std::vector<std::string>{"rule pack 5 imports the module \"pe\", which no rule uses"});
}

TEST_F(RuleStoreTest, MatcherFailsOnRulesThatAreNotUtf8OrDoNotCompile) {
  RuleStore rules = store(keys.publicKey);
  // The byte 0xff cannot occur in UTF-8. Such a pack gives the same answer as having no pack, not
  // a compiler message.
  put(kBuiltin, makePack(keys, 5, "\xff"));
  EXPECT_EQ(std::get<RuleCompileFailure>(rules.matcher()).message, "no rules");
  put(kBuiltin, makePack(keys, 6, "broken"));
  EXPECT_EQ(std::get<RuleCompileFailure>(rules.matcher()).message, "line 1: syntax error");
}

TEST_F(RuleStoreTest, InstallRefusesWithoutTouchingTheDisk) {
  put(kBuiltin, makePack(keys, 5, "builtin"));
  RuleStore rules = store(keys.publicKey);
  // The text differs from the current pack's, but the version alone decides: 5 is not above 5.
  const auto same = makePack(keys, 5, "same");
  EXPECT_EQ(
      std::get<RulePack::Refusal>(rules.install(same.manifest, same.rules, keys.publicKey, "1.0")),
      RulePack::Refusal{Kind::notNewer});
  // Version 6 passes the version check, so the refusal comes from the test compile and carries the
  // compiler's message.
  const auto broken = makePack(keys, 6, "broken");
  EXPECT_EQ(std::get<RulePack::Refusal>(
                rules.install(broken.manifest, broken.rules, keys.publicKey, "1.0")),
            (RulePack::Refusal{Kind::compile, "line 1: syntax error"}));
  // Both refusals above came before the installer was asked to write.
  EXPECT_EQ(installer->calls, 0);

  // This pack passes the version and compile checks, so the failure can only come from the write.
  // The fake returns before touching the disk, and version 5 stays current.
  installer->fails = true;
  const auto newer = makePack(keys, 6, "installed");
  EXPECT_EQ(std::get<RulePack::Refusal>(
                rules.install(newer.manifest, newer.rules, keys.publicKey, "1.0")),
            RulePack::Refusal{Kind::notSaved});
  EXPECT_EQ(currentVersion(rules), 5);
}

TEST(RuleImportsTest, AnImportIsUnusedUnlessARuleNamesTheModule) {
  // Each case lists the modules that are imported but not named by a rule. In "type.x" and "ape.y"
  // the letters "pe." end a longer name and do not count as a use. A module imported twice is
  // reported once, and the rule name import_pe is not an import.
  const struct {
    const char* rules;
    std::vector<std::string> unused;
  } cases[] = {
      {"import \"pe\"\nrule a { condition: true }", {"pe"}},
      {"import \"pe\"\nrule a { condition: pe.number_of_sections > 1 }", {}},
      {"import \"macho\"\nrule a { condition: macho.segments[0].segname == \"x\" }", {}},
      {"import \"pe\" import \"math\" rule a { condition: math.entropy(0, 10) > 7 }", {"pe"}},
      // Named only in a comment or a quoted text, or as part of another name.
      {"import \"pe\"\n// pe.is_dll()\n/* pe.x */ rule a { strings: $s = \"pe.x\" condition: $s }",
       {"pe"}},
      {"import \"pe\" rule a { condition: type.x and ape.y }", {"pe"}},
      {"import \"pe\" import \"pe\" rule a { condition: true }", {"pe"}},
      {"rule import_pe { condition: true }", {}},
  };
  for (const auto& [rules, unused] : cases) {
    SCOPED_TRACE(rules);
    EXPECT_EQ(unusedImports(rules), unused);
  }
}

}  // namespace
}  // namespace tarvik
