// The rule store on a real disk and the rule feed against a real server on 127.0.0.1: installs
// through the staging folder, the built-in pack, and what the feed refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TarvikCore/tests/rule_pack_maker.h"
#include "base/date_text.h"
#include "mac-adapters/rules/disk_rule_packs.h"
#include "mac-adapters/rules/feed_session.h"
#include "mac-adapters/rules/yara_matcher.h"
#include "platform/tests/loopback_http_server.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using Kind = RulePack::Refusal::Kind;
using platform::testing::HttpAnswer;
using platform::testing::LoopbackHttpServer;
using platform::testing::TemporaryFolder;
using testing::MadePack;
using testing::makePack;
using testing::TestKeys;

// A rule whose condition is simply true, so it needs nothing but to compile.
const std::string kRules = "rule fresh { meta: tarvik_source = \"tarvik\" condition: true }";

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, which then fails the comparison with the expected content.
std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class RulePacksTest : public ::testing::Test {
 protected:
  // The store of "data/Rules" in the temporary folder, confined to it as a Mac folder is.
  std::shared_ptr<RuleStore> store(const std::string& builtin = TARVIK_RULES_FOLDER,
                                   const std::string& below = "/data/Rules") {
    // The store is given the public half of the test's own keys, so packs made with `keys` count
    // as properly signed.
    return diskRuleStore(root(), rimvale::ItemPath(below), rimvale::ItemPath(builtin),
                         keys.publicKey);
  }
  // Paths are resolved with the temporary folder as their root, which is what the test of the
  // linked data folder relies on.
  platform::RootedFolder root() const {
    return platform::RootedFolder::open(temporary.path(), platform::Resolution::inRoot).value();
  }
  std::string folder() const { return temporary.at("data/Rules"); }
  // The staging folder lies beside the store's folder, not inside it.
  std::string staging() const { return temporary.at("data/rules-incoming"); }
  // Without a key the installed pack is ignored.
  std::int64_t builtinVersion() {
    // This gives the built-in version even after a test has installed a pack. Tests count up from
    // it, so their packs stay newer when the built-in pack is updated.
    return diskRuleStore(root(), rimvale::ItemPath("/data/Rules"),
                         rimvale::ItemPath(TARVIK_RULES_FOLDER), std::nullopt)
        ->current()
        .value()
        .pack.version;
  }

  TemporaryFolder temporary;
  TestKeys keys;
};

TEST_F(RulePacksTest, TheBuiltInPackIsCurrentAndCompiles) {
  const auto rules = store();
  const auto current = rules->current();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->pack.sources.size(), 2u);
  EXPECT_EQ(base::mediumDayText(current->pack.date, "en_US"), "Jun 1, 2024")
      << "the pack's date is a day as packs write it: " << current->pack.date;
  // The result holds either the compiled rules or a failure, and the failure's message is printed
  // if the assertion does not hold.
  const auto compiled = rules->matcher();
  ASSERT_TRUE(std::holds_alternative<RuleStore::Compiled>(compiled))
      << std::get<RuleCompileFailure>(compiled).message;
  const auto matcher = std::get<RuleStore::Compiled>(compiled).matcher;
  // A cast to a reference throws if the matcher is of another type, so the test cannot go on with
  // a wrong one.
  const auto& yara = dynamic_cast<const YaraMatcher&>(*matcher);
  // The number of rules that compiled must equal the number the pack states, so a rule lost in
  // compiling would be noticed.
  EXPECT_EQ(yara.count(), current->pack.count);
  const auto hits = matcher->match(
      base::bytesOf("X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*"));
  ASSERT_TRUE(hits);
  // front() below needs at least one hit, so an empty result has to stop the test here.
  ASSERT_FALSE(hits->empty());
  EXPECT_EQ(hits->front().source, "binaryalert");
}

TEST_F(RulePacksTest, InstallsThroughTheStagingFolderByteForByte) {
  const auto rules = store();
  const MadePack first = makePack(keys, builtinVersion() + 1, kRules);
  ASSERT_TRUE(std::holds_alternative<RulePack>(
      rules->install(first.manifest, first.rules, keys.publicKey, "1.0")));
  EXPECT_EQ(readFile(folder() + "/manifest.json"), base::rawText(first.manifest));
  EXPECT_EQ(readFile(folder() + "/rules.yar"), kRules);
  // symlink_status looks at the entry itself, so a link left behind would be found even if its
  // target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(staging())));

  // A leftover staging folder, even a link to elsewhere, neither stops nor leaks the next one.
  temporary.file("elsewhere/keep", "keep");
  // The leftover staging folder is a link to a folder with a file in it. Clearing or writing
  // through the link would reach that file.
  fs::create_directory_symlink(temporary.at("elsewhere"), staging());
  // The extra space gives the second pack different rules, so its manifest differs from the first
  // in more than the version.
  const MadePack second = makePack(keys, builtinVersion() + 2, kRules + " ");
  ASSERT_TRUE(std::holds_alternative<RulePack>(
      rules->install(second.manifest, second.rules, keys.publicKey, "1.0")));
  EXPECT_EQ(readFile(folder() + "/manifest.json"), base::rawText(second.manifest));
  EXPECT_EQ(readFile(temporary.at("elsewhere/keep")), "keep");
  // Asked of the same store object that made both installs, so it must not hold on to the pack it
  // used before.
  EXPECT_EQ(rules->current()->pack.version, builtinVersion() + 2);
}

TEST_F(RulePacksTest, ADataFolderLinkedOutOfTheFolderIsNeitherReadNorWritten) {
  const std::int64_t builtin = builtinVersion();
  // Signed with the accepted keys and five versions ahead, this pack would win if the store could
  // reach it. Seeing the built-in version therefore means that it was not read.
  const MadePack outsidePack = makePack(keys, builtin + 5, kRules);
  // The data folder is linked once by an absolute path and once by one that climbs with "..". If
  // ".." is held at the root, the second still arrives at the `outside` link in the temporary
  // folder, so there is a way out to be refused in either form.
  for (const std::string& target : {temporary.at("outside"), std::string("../outside")}) {
    SCOPED_TRACE(target);
    TemporaryFolder outside;
    outside.file("Rules/manifest.json", base::rawText(outsidePack.manifest));
    outside.file("Rules/rules.yar", base::rawText(outsidePack.rules));
    outside.file("Rules/precious.txt", "keep");
    // Clears the links of the previous round. remove_all deletes a link itself and leaves the
    // folder it points to.
    fs::remove_all(temporary.at("data"));
    fs::remove_all(temporary.at("outside"));
    fs::create_directory_symlink(outside.path(), temporary.at("outside"));
    fs::create_directory_symlink(target, temporary.at("data"));
    const auto rules = store();
    EXPECT_EQ(rules->current()->pack.version, builtin);
    const MadePack newer = makePack(keys, builtin + 1, kRules);
    // The result is not looked at: whatever the install answers, the checks below are about what
    // lies outside the folder.
    rules->install(newer.manifest, newer.rules, keys.publicKey, "1.0");
    EXPECT_EQ(readFile(outside.at("Rules/precious.txt")), "keep");
    // An install that followed the link would have replaced this manifest, and its staging folder
    // would have appeared beside the outside Rules folder.
    EXPECT_EQ(readFile(outside.at("Rules/manifest.json")), base::rawText(outsidePack.manifest));
    EXPECT_FALSE(fs::exists(outside.at("rules-incoming")));
  }
}

TEST_F(RulePacksTest, AFailedSaveKeepsThePackInUse) {
  // The data folder's place is taken by a file, so no staging folder can be made beside it.
  temporary.file("blocked", "a file, not a folder");
  // "/blocked" is a file, so neither the store's folder nor a staging folder can exist below it.
  const auto blocked = store(TARVIK_RULES_FOLDER, "/blocked/Rules");
  const MadePack newer = makePack(keys, builtinVersion() + 1, kRules);
  // std::get throws if the install succeeded, so the test fails in that case too.
  EXPECT_EQ(std::get<RulePack::Refusal>(
                blocked->install(newer.manifest, newer.rules, keys.publicKey, "1.0")),
            RulePack::Refusal{Kind::notSaved});
  EXPECT_EQ(blocked->current()->pack.version, builtinVersion());
}

TEST_F(RulePacksTest, ARulesNameTheDiskCannotHoldIsNotSaved) {
  // A NUL byte would cut the name short: the pack would be written under another name and
  // never read back, while the install said it was in place.
  const auto rules = store();
  MadePack cut = makePack(keys, builtinVersion() + 1, kRules);
  // The length is passed explicitly to carry the NUL into the string. Built from a plain C string,
  // the name would end at "rules.yar" and be an ordinary one.
  cut.pack.rules = std::string("rules.yar\0.txt", 13);
  // The name is covered by the signature, so the pack is signed again and its manifest rebuilt.
  // Otherwise the install could be refused for its signature before the name mattered.
  cut.pack = RulePack::sign(cut.pack, keys.privateKey).value();
  cut.manifest = base::bytesOf(base::compactJson(base::toJson(cut.pack)));
  EXPECT_EQ(
      std::get<RulePack::Refusal>(rules->install(cut.manifest, cut.rules, keys.publicKey, "1.0")),
      RulePack::Refusal{Kind::notSaved});
  // Not even the store's folder was created, so the refusal left nothing on the disk.
  EXPECT_FALSE(fs::exists(folder()));
  EXPECT_EQ(rules->current()->pack.version, builtinVersion());
}

TEST_F(RulePacksTest, ATamperedInstalledPackFallsBackToTheBuiltIn) {
  const auto rules = store();
  const std::int64_t builtin = builtinVersion();
  const MadePack newer = makePack(keys, builtin + 1, kRules);
  ASSERT_TRUE(std::holds_alternative<RulePack>(
      rules->install(newer.manifest, newer.rules, keys.publicKey, "1.0")));
  // The stream is a temporary, closed at the end of this statement, so the edit is on disk before
  // the store reads the pack. The manifest is untouched and still properly signed, and it is the
  // rules that no longer fit it.
  std::ofstream(folder() + "/rules.yar", std::ios::app) << "// edited";
  EXPECT_EQ(rules->current()->pack.version, builtin);
}

// Adds a local HTTP server to the store's fixture, so that a pack can be followed from the server
// to the installed files.
class RuleFeedTest : public RulePacksTest {
 protected:
  // The feed trusts the same public key as the store.
  RuleFeed feed() {
    return RuleFeed{.manifest = *WebAddress::parse(server.url("/v1/manifest.json")),
                    .key = keys.publicKey};
  }
  std::variant<RuleFeed::Download, RuleFeed::Failure> fetch() {
    return feed().fetch(*ruleFeedSession());
  }
  // The manifest names its rules file, and the feed looks for it next to the manifest, so both are
  // served under /v1/.
  void serve(const MadePack& pack) {
    server.answer("/v1/manifest.json", {.status = 200, .body = base::rawText(pack.manifest)});
    server.answer("/v1/rules.yar", {.status = 200, .body = base::rawText(pack.rules)});
  }

  LoopbackHttpServer server;
};

TEST_F(RuleFeedTest, AValidNewerPackEndsInstalledAsItWasServed) {
  const MadePack pack = makePack(keys, builtinVersion() + 1, kRules);
  serve(pack);
  auto fetched = fetch();
  ASSERT_TRUE(std::holds_alternative<RuleFeed::Download>(fetched));
  const auto& download = std::get<RuleFeed::Download>(fetched);
  const auto rules = store();
  // The install is given the downloaded bytes as they came, which is why the file on disk can be
  // compared with what was served.
  ASSERT_TRUE(std::holds_alternative<RulePack>(
      rules->install(download.manifest, download.rules, feed().key, "1.0")));
  EXPECT_EQ(readFile(folder() + "/manifest.json"), base::rawText(pack.manifest));
  EXPECT_EQ(std::get<RuleStore::Compiled>(rules->matcher()).version, pack.pack.version);
  // Exactly two requests in this order: the manifest has to be accepted before the rules are
  // fetched.
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/v1/manifest.json", "/v1/rules.yar"}));
  for (const auto& request : server.requests()) {
    // The header is compared in full, so a version or system name added to it would fail here.
    EXPECT_EQ(request.headers.at("user-agent"), "Tarvik");
    EXPECT_FALSE(request.headers.contains("cookie"));
  }
}

TEST_F(RuleFeedTest, UnusableManifestAnswersAreOfflineAndTheRulesAreNeverAsked) {
  const MadePack pack = makePack(keys, 2, kRules);
  const std::string body = base::rawText(pack.manifest);
  // Each answer is built so that one thing is wrong with it. The 404 carries a valid manifest, so
  // its status alone must rule it out. The redirect leads to a path the server does serve, so
  // following it would show in the request log. The long body is the manifest padded with spaces,
  // which JSON allows, to kBodyLimit + 1 bytes, so its size alone is at fault.
  const std::vector<std::pair<std::string, HttpAnswer>> answers{
      {"redirect", {.status = 302, .body = "", .headers = {"Location: /v1/rules.yar"}}},
      {"not modified", {.status = 304, .body = ""}},
      {"not found", {.status = 404, .body = body}},
      {"16 MiB and one byte",
       {.status = 200, .body = body + std::string(RuleFeed::kBodyLimit + 1 - body.size(), ' ')}},
  };
  for (const auto& [name, answer] : answers) {
    // A new server for each case starts with an empty request log.
    LoopbackHttpServer fresh;
    fresh.answer("/v1/manifest.json", answer);
    fresh.answer("/v1/rules.yar", {.status = 200, .body = kRules});
    const RuleFeed here{.manifest = *WebAddress::parse(fresh.url("/v1/manifest.json")),
                        .key = keys.publicKey};
    EXPECT_EQ(std::get<RuleFeed::Failure>(here.fetch(*ruleFeedSession())),
              RuleFeed::Failure{.kind = RuleFeed::Failure::Kind::offline})
        << name;
    EXPECT_EQ(fresh.paths(), std::vector<std::string>{"/v1/manifest.json"}) << name;
  }
}

TEST_F(RuleFeedTest, ABodyOfExactly16MiBPassesAndOneByteMoreDoesNot) {
  const MadePack pack = makePack(keys, 2, kRules);
  server.answer("/v1/manifest.json", {.status = 200, .body = base::rawText(pack.manifest)});
  // The body is filler and not the rules the manifest was made for, yet the fetch succeeds. What
  // is tested here is the size alone.
  server.answer("/v1/rules.yar", {.status = 200, .body = std::string(RuleFeed::kBodyLimit, 'r')});
  const auto fetched = fetch();
  ASSERT_TRUE(std::holds_alternative<RuleFeed::Download>(fetched));
  EXPECT_EQ(std::get<RuleFeed::Download>(fetched).rules.size(), RuleFeed::kBodyLimit);
  // Replaces the answer for the same path, so the second fetch differs from the first by one byte.
  server.answer("/v1/rules.yar",
                {.status = 200, .body = std::string(RuleFeed::kBodyLimit + 1, 'r')});
  EXPECT_EQ(std::get<RuleFeed::Failure>(fetch()),
            RuleFeed::Failure{.kind = RuleFeed::Failure::Kind::offline});
}

TEST_F(RuleFeedTest, ManifestsItCannotTrustAreRefusedWithoutASecondRequest) {
  const TestKeys other;
  MadePack notBase64 = makePack(keys, 2, kRules);
  // Set after signing and left that way, since the broken signature is the point of this case.
  notBase64.pack.signature = "not base64!";
  MadePack pathName = makePack(keys, 2, kRules);
  pathName.pack.rules = "../rules.yar";
  // Signed again after the change of name, so the signature holds and the refusal comes from the
  // name, as `unreadable` and not `signature`.
  pathName.pack = RulePack::sign(pathName.pack, keys.privateKey).value();
  // The first two cases fail on the signature. The last two fail on the content: a name that
  // leaves the folder, and an object without a manifest's fields.
  const std::vector<std::tuple<std::string, std::string, Kind>> cases{
      {"other key", base::rawText(makePack(other, 2, kRules).manifest), Kind::signature},
      {"not base64", base::compactJson(base::toJson(notBase64.pack)), Kind::signature},
      {"path name", base::compactJson(base::toJson(pathName.pack)), Kind::unreadable},
      {"not a manifest", "{}", Kind::unreadable},
  };
  for (const auto& [name, body, kind] : cases) {
    LoopbackHttpServer fresh;
    fresh.answer("/v1/manifest.json", {.status = 200, .body = body});
    const RuleFeed here{.manifest = *WebAddress::parse(fresh.url("/v1/manifest.json")),
                        .key = keys.publicKey};
    EXPECT_EQ(std::get<RuleFeed::Failure>(here.fetch(*ruleFeedSession())),
              (RuleFeed::Failure{.kind = RuleFeed::Failure::Kind::refused,
                                 .refusal = RulePack::Refusal{kind}}))
        << name;
    // A refused manifest ends the fetch: its rules file is not requested.
    EXPECT_EQ(fresh.paths(), std::vector<std::string>{"/v1/manifest.json"}) << name;
  }
}

// The server has no answer set for the rules. Both paths are asked, and the failure of the second
// makes the whole fetch fail, so a manifest without its rules is not handed on.
TEST_F(RuleFeedTest, AMissingRulesFileIsOffline) {
  server.answer("/v1/manifest.json",
                {.status = 200, .body = base::rawText(makePack(keys, 2, kRules).manifest)});
  EXPECT_EQ(std::get<RuleFeed::Failure>(fetch()),
            RuleFeed::Failure{.kind = RuleFeed::Failure::Kind::offline});
  EXPECT_EQ(server.paths(), (std::vector<std::string>{"/v1/manifest.json", "/v1/rules.yar"}));
}

}  // namespace
}  // namespace tarvik
