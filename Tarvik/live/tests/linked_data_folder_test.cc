// A demo Mac whose data folder, a folder on its way or one inside it is a link to a folder
// outside the Mac: a start, a look, a scan, a rule install and a hold neither read nor change
// anything there, and the start says in one line where the state is kept instead.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "Tarvik/live/tests/demo_mac_model.h"
#include "TarvikCore/tests/rule_pack_maker.h"
#include "base/base64.h"
#include "platform/tests/loopback_http_server.h"
#include "platform/unique_fd.h"

namespace tarvik {
namespace {

using testing::contentsOf;

constexpr std::string_view kUserAgent =
    "/Users/fixture/Library/LaunchAgents/com.swiftupdate.agent.plist";
const std::string kFreshRules = "rule fresh { meta: tarvik_source = \"tarvik\" condition: true }";

// Every event of every folder in a tree, as inotify reports them: opens and reads included.
class TreeWatch {
 public:
  explicit TreeWatch(const std::string& root) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // The folders are listed before any is watched, so the listing itself is not an event.
    std::vector<std::string> folders{root};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path().string());
    }
    for (const std::string& folder : folders) watch(folder);
  }
  // How many events arrived since the watch began.
  std::size_t events() const {
    std::size_t count = 0;
    alignas(inotify_event) char buffer[65536];
    for (ssize_t got; (got = ::read(fd_.get(), buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if ((event->mask & IN_IGNORED) == 0) ++count;
        at += sizeof(inotify_event) + event->len;
      }
    }
    return count;
  }

 private:
  void watch(const std::string& folder) {
    ASSERT_GE(::inotify_add_watch(fd_.get(), folder.c_str(), IN_ALL_EVENTS), 0) << folder;
  }

  platform::UniqueFd fd_;
};

struct LinkCase {
  const char* name;
  const char* below;  // the link's place below the Mac user's Library ("" for Library itself)
  bool said;          // whether the start says where the state is kept instead
};

class LinkedDataFolderTest : public testing::DemoMacModelOn<::testing::TestWithParam<LinkCase>> {
 protected:
  void SetUp() override {
    DemoMacModelOn::SetUp();
    model.reset();
    std::filesystem::remove_all(data());
    std::filesystem::create_directories(data());
    const testing::MadePack theirs = testing::makePack(keys, 9000, kFreshRules);
    temporary.file("outside/Rules/manifest.json", base::rawText(theirs.manifest));
    temporary.file("outside/Rules/rules.yar", base::rawText(theirs.rules));
    temporary.file("outside/Rules/precious.txt", "keep");
    temporary.file("outside/settings.json", R"({"onboarded":true})");
    temporary.folder("outside/Held");
    const std::string place = host("/Users/fixture/Library") + GetParam().below;
    std::filesystem::remove_all(place);
    std::filesystem::create_directory_symlink(temporary.at("outside"), place);
  }

  std::optional<base::PlistDictionary> info() const override {
    return base::PlistDictionary{
        {"TarvikRulesURL", server.url("/v1/manifest.json")},
        {"TarvikRulesKey",
         base::base64(base::Bytes(keys.publicKey.raw.begin(), keys.publicKey.raw.end()))}};
  }

  testing::TestKeys keys;
  platform::testing::LoopbackHttpServer server;
};

TEST_P(LinkedDataFolderTest, NothingOutsideTheMacIsReadOrChanged) {
  const TreeWatch outside(temporary.at("outside"));
  model = modelOn(mac());
  ASSERT_TRUE(model);
  EXPECT_EQ(place.problem.has_value(), GetParam().said);
  if (GetParam().said) {
    EXPECT_FALSE(place.onMac);
    EXPECT_EQ(place.problem->kind, MacFolderProblem::Kind::link) << place.problem->folder;
  }
  EXPECT_FALSE(model->settings->onboarded) << "the settings outside were read";

  model->lookAtStartup();
  loop.runUntilIdle();
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  const std::int64_t builtin =
      RulePack::read(base::bytesOf(contentsOf(TARVIK_RESOURCES_FOLDER "/Rules/manifest.json")))
          ->version;
  const testing::MadePack newer = testing::makePack(keys, builtin + 1, kFreshRules, "0.1.0");
  server.answer("/v1/manifest.json", {.status = 200, .body = base::rawText(newer.manifest)});
  server.answer("/v1/rules.yar", {.status = 200, .body = base::rawText(newer.rules)});
  std::optional<RuleCheck> checked;
  model->startRuleCheck([&](const RuleCheck& answer) { checked = answer; });
  loop.runUntilIdle();
  ASSERT_TRUE(checked);
  EXPECT_EQ(*checked, RuleCheck{RuleCheck::New{newer.pack}});
  EXPECT_EQ(model->rules->value().version, builtin + 1) << "the pack outside was read";
  // The user's agent, or with the user's Library linked away the first item there is.
  const auto& entries = (*model->startup)->entries;
  ASSERT_FALSE(entries.empty());
  const auto agent = std::ranges::find_if(
      entries, [](const StartupEntry& entry) { return entry.item.path.string() == kUserAgent; });
  model->holdStartupEntry(agent == entries.end() ? entries.front() : *agent);
  loop.runUntilIdle();
  model.reset();

  EXPECT_EQ(outside.events(), 0u);
  EXPECT_EQ(contentsOf(temporary.at("outside/Rules/precious.txt")), "keep");
  EXPECT_TRUE(std::filesystem::is_empty(temporary.at("outside/Held")));
  EXPECT_FALSE(std::filesystem::exists(temporary.at("outside/rules-incoming")));
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedDataFolderTest,
    ::testing::Values(LinkCase{"Library", "", true},
                      LinkCase{"ApplicationSupport", "/Application Support", true},
                      LinkCase{"DataFolder", "/Application Support/com.example.tarvik", true},
                      LinkCase{"Rules", "/Application Support/com.example.tarvik/Rules", false},
                      LinkCase{"Held", "/Application Support/com.example.tarvik/Held", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvik
