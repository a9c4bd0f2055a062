// The model over the live sources of a demo Mac laid out in a temporary folder, with the
// built-in rule pack: a quick scan, and looks before and after a launch agent is added.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Tarvik/live/host_data_folder.h"
#include "Tarvik/live/live_sources.h"
#include "Tarvik/model/manual_loop.h"
#include "Tarvik/model/tarvik_model.h"
#include "demo/demo_mac.h"
#include "mac-adapters/text/catalog_search.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The catalog built into the build tree, as the program finds it.
const bool kCatalog = [] {
  TextCatalog::useSearch(liveCatalogSearch());
  return true;
}();

constexpr std::string_view kNewAgent = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>Label</key><string>com.example.newcomer</string>
<key>ProgramArguments</key><array><string>/usr/bin/true</string></array>
<key>RunAtLoad</key><true/>
</dict></plist>
)";

class ModelOnDemoMacTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(demo::layOutDemoMac(mac(), demo::Layout::fresh), std::nullopt);
    const std::string dataFolder = data();
    auto sources = makeLiveSources({.mac = {.kind = platform::MacChoice::Kind::demo,
                                            .folder = mac(),
                                            .user = std::string(platform::kDemoUser)},
                                    .dataFolder = dataFolder,
                                    .bundleId = "com.example.tarvik",
                                    .resources = TARVIK_RESOURCES_FOLDER,
                                    .info = std::nullopt,
                                    .shortVersion = std::nullopt});
    ASSERT_TRUE(sources);
    auto folder = HostDataFolder::open(dataFolder, std::nullopt);
    ASSERT_TRUE(folder);
    SystemCalls calls;
    calls.notify = [this](const std::string& id, const std::string& title, const std::string&) {
      notified.push_back({id, title});
    };
    calls.helperStatus = [] { return HelperState::off; };
    sources->trustKey = [] { return std::optional<TrustKey>(); };
    model = TarvikModel::make(
        std::make_shared<const crandle::ui::AppContext>(
            "com.example.tarvik", crandle::AccentPair::tarvik, crandle::OwnerConfig(),
            std::vector<std::string>(), false,
            crandle::StoreFolders::Places{
                .mac = std::nullopt, .dataHome = temporary.at("home"), .workingFolder = "/"}),
        std::move(*sources), {}, std::move(calls), loop, workers,
        {.app = std::make_shared<HostDataFolder>(std::move(*folder)),
         .computer = std::make_shared<HostDataFolder>(
             *HostDataFolder::open(temporary.at("state"), std::nullopt))});
  }

  std::string mac() const { return temporary.at("mac"); }
  // The data folder inside the Mac, as the application places it.
  std::string data() const {
    return mac() + "/Users/fixture/Library/Application Support/com.example.tarvik";
  }

  void look() {
    model->lookAtStartup();
    loop.runUntilIdle();
  }

  platform::testing::TemporaryFolder temporary;
  ManualLoop loop;
  InlineWorkers workers;
  std::shared_ptr<TarvikModel> model;
  std::vector<std::pair<std::string, std::string>> notified;
};

TEST_F(ModelOnDemoMacTest, AQuickScanFindsThePlantedFiles) {
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  ASSERT_TRUE(done);
  EXPECT_FALSE(done->report.noRules);
  std::vector<std::string> found;
  for (const FileFinding& finding : done->report.findings) found.push_back(finding.path.string());
  std::vector<std::string> planted;
  for (const demo::ExpectedFinding& each : demo::demoMacExpectedFindings())
    planted.push_back(mac() + each.path.string());
  EXPECT_EQ(found, planted);
  EXPECT_EQ((*model->lastScan)->matched, static_cast<std::int64_t>(planted.size()));
  EXPECT_TRUE(std::ifstream(data() + "/last-scan.json").good());
}

TEST_F(ModelOnDemoMacTest, AnAgentAddedBetweenTwoLooksIsNoticedOnce) {
  look();
  ASSERT_TRUE(*model->startup);
  EXPECT_FALSE((*model->startup)->entries.empty());
  EXPECT_TRUE(notified.empty());
  EXPECT_TRUE(std::ifstream(data() + "/startup-snapshot.json").good());

  const std::string added =
      mac() + "/Users/fixture/Library/LaunchAgents/com.example.newcomer.plist";
  std::ofstream(added) << kNewAgent;
  look();
  ASSERT_EQ(model->log->size(), 1u);
  EXPECT_EQ(model->log->front().kind, LogEntry::Kind::startupAdded);
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0].first, "startup|" + added);
}

TEST_F(ModelOnDemoMacTest, AMatchingFileDroppedInDownloadsIsFoundWithinTheSettle) {
  const demo::ExpectedFinding planted = demo::demoMacExpectedFindings().front();
  const std::string dropped = mac() + "/Users/fixture/Downloads/dropped-" + planted.path.name();
  std::filesystem::copy_file(mac() + planted.path.string(), dropped);
  model->heardDownloads({ItemPath(dropped)});
  loop.advance(1);
  ASSERT_EQ(model->downloadFindings->size(), 1u);
  EXPECT_EQ(model->downloadFindings->front().finding.path, ItemPath(dropped));
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0].first, "download|" + dropped);
  EXPECT_FALSE(model->checkingDownloads);
}

TEST_F(ModelOnDemoMacTest, APipeInDownloadsDoesNotHoldTheCheckUp) {
  const std::string pipe = mac() + "/Users/fixture/Downloads/x";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  model->heardDownloads({ItemPath(pipe)});
  loop.advance(1);
  EXPECT_FALSE(model->checkingDownloads);
  EXPECT_TRUE(model->downloadFindings->empty());
}

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(ModelOnDemoMacTest, AHeldLaunchAgentGoesIntoHeldAndComesBackAsItWas) {
  look();
  const std::string agents = mac() + "/Users/fixture/Library/LaunchAgents/";
  const auto& entries = (*model->startup)->entries;
  const auto entry = std::ranges::find_if(entries, [&](const StartupEntry& each) {
    return each.item.path.string().starts_with(agents) && !each.holdPaths().empty();
  });
  ASSERT_NE(entry, entries.end());
  const std::string plist = entry->item.path.string();
  const std::string bytes = contentsOf(plist);

  model->holdStartupEntry(*entry);
  loop.runUntilIdle();
  ASSERT_FALSE(model->held->empty());
  EXPECT_FALSE(std::filesystem::exists(plist));
  EXPECT_TRUE(std::filesystem::exists(data() + "/Held"));

  model->putBackHeld(model->held->front());
  loop.runUntilIdle();
  EXPECT_TRUE(model->held->empty());
  EXPECT_EQ(contentsOf(plist), bytes);
}

}  // namespace
}  // namespace tarvik
