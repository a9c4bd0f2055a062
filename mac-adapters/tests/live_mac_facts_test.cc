#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/plist.h"
#include "demo/demo_mac.h"
#include "mac-adapters/mac/live_mac.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

// The stand-ins, with a count of the package tool's runs.
class CountingTools final : public MacTools {
 public:
  explicit CountingTools(std::shared_ptr<const MacTools> inner) : inner_(std::move(inner)) {}
  std::optional<ToolRun> run(const std::string& tool, const std::vector<std::string>& arguments,
                             Streams streams) const override {
    if (tool == "/usr/sbin/pkgutil") ++pkgutilRuns;
    return inner_->run(tool, arguments, streams);
  }
  mutable std::atomic<int> pkgutilRuns = 0;

 private:
  std::shared_ptr<const MacTools> inner_;
};

platform::MacChoice macChoiceOf(const std::string& folder) {
  auto checked = platform::checkedMac(
      platform::MacRequest{.folder = folder, .source = platform::MacRequest::Source::argument});
  return std::get<platform::MacChoice>(checked);
}

struct OpenedMac {
  std::shared_ptr<CountingTools> tools;
  LiveMac mac;
};

OpenedMac openCounted(const std::string& folder) {
  const auto choice = macChoiceOf(folder);
  auto tools = std::make_shared<CountingTools>(standInTools(choice, TARVIK_TOOL_FOLDER));
  return {tools, LiveMac(choice, rimvale::openMacDisk(choice).value(), tools,
                         std::make_shared<ProvenanceCache>())};
}

class DemoMacFactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(demo::layOutDemoMac(base_, demo::Layout::fresh), std::nullopt);
  }
  ItemPath onMac(std::string_view path) const {
    return ItemPath(base_).appending(ItemPath(path).components());
  }

  TemporaryFolder folder_;
  std::string base_ = folder_.at("demo-mac");
};

TEST_F(DemoMacFactsTest, TheHelperToolComesFromItsPackageAndIsAskedAboutOnce) {
  auto [tools, mac] = openCounted(base_);
  const ItemPath tool =
      onMac("/Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged");
  const ItemPath agent =
      onMac("/Users/fixture/Library/LaunchAgents/com.lanternworks.LanternVPN.agent.plist");
  const Provenance expected{.package = "com.lanternworks.LanternVPN.pkg",
                            .installed = base::Date::fromUnix(1736847000)};
  EXPECT_EQ(mac.provenance(tool), expected);
  EXPECT_EQ(mac.provenance(agent), std::nullopt);
  EXPECT_EQ(tools->pkgutilRuns.load(), 2);
  EXPECT_EQ(mac.provenance(tool), expected);
  EXPECT_EQ(mac.provenance(agent), std::nullopt);
  EXPECT_EQ(tools->pkgutilRuns.load(), 2);

  // A changed file is asked about again; a file inside an app never.
  folder_.file(
      "demo-mac/Users/fixture/Library/LaunchAgents/com.lanternworks.LanternVPN.agent.plist",
      "changed");
  EXPECT_EQ(mac.provenance(agent), std::nullopt);
  EXPECT_EQ(mac.provenance(onMac("/Applications/Lantern VPN.app/Contents/Info.plist")),
            std::nullopt);
  EXPECT_EQ(tools->pkgutilRuns.load(), 3);
}

const StartupItem& itemLabelled(const std::vector<StartupItem>& items, std::string_view label) {
  for (const StartupItem& item : items)
    if (item.label == label) return item;
  throw std::runtime_error("no item " + std::string(label));
}

TEST_F(DemoMacFactsTest, TheInventoryHasTheReceiptsAndDownloadsOfItsPrograms) {
  auto [tools, mac] = openCounted(base_);
  const auto items = mac.inventory({}, {}, false).items();
  const StartupItem& daemon = itemLabelled(items, "com.lanternworks.LanternVPN.privileged");
  ASSERT_TRUE(daemon.cameFrom);
  EXPECT_EQ(daemon.cameFrom->package, "com.lanternworks.LanternVPN.pkg");
  EXPECT_EQ(daemon.cameFrom->installed, base::Date::fromUnix(1736847000));
  const StartupItem& helper = itemLabelled(items, "com.freeconvert.helper");
  ASSERT_TRUE(helper.cameFrom);
  EXPECT_EQ(helper.cameFrom->app, "Safari");
  EXPECT_EQ(helper.cameFrom->downloaded, base::Date::fromUnix(0x65a1b2c3));
  EXPECT_EQ(helper.downloadedBy, "Safari");

  const int runs = tools->pkgutilRuns.load();
  EXPECT_GT(runs, 0);
  EXPECT_EQ(mac.inventory({}, {}, false).items().size(), items.size());
  EXPECT_EQ(tools->pkgutilRuns.load(), runs);
}

// A mounted Mac whose files carry the Mac's attributes as the volume's own.
class MountedMacFactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mac_.folder("Users/ann");
    mac_.file("Users/ann/Downloads/a.dmg", "disk image");
  }
  bool setAttribute(std::string_view name, const std::string& value) const {
    const std::string path = mac_.at("Users/ann/Downloads/a.dmg");
    return ::lsetxattr(path.c_str(), ("user." + std::string(name)).c_str(), value.data(),
                       value.size(), 0) == 0;
  }

  TemporaryFolder mac_;
  const ItemPath file_{"/Users/ann/Downloads/a.dmg"};
};

TEST_F(MountedMacFactsTest, ReadsTheQuarantineAndWhereFromsOfTheVolume) {
  if (!setAttribute("com.apple.quarantine", "0083;65a1b2c3;Safari;7A1C"))
    GTEST_SKIP() << "this file system keeps no user attributes";
  ASSERT_TRUE(setAttribute(
      "com.apple.metadata:kMDItemWhereFroms",
      base::rawText(base::binaryPlist(base::PlistArray{"", "https://example.com/a.dmg"}).value())));
  auto [tools, mac] = openCounted(mac_.path());
  EXPECT_EQ(mac.downloadedBy(file_), "Safari");
  EXPECT_EQ(
      mac.marks(file_),
      (DownloadMark{.app = "Safari", .download = true, .whereFrom = "https://example.com/a.dmg"}));
  const auto provenance = mac.provenance(file_);
  ASSERT_TRUE(provenance);
  EXPECT_EQ(provenance->app, "Safari");
  EXPECT_EQ(provenance->package, std::nullopt);

  ASSERT_TRUE(setAttribute(
      "com.apple.metadata:kMDItemWhereFroms",
      base::rawText(
          base::binaryPlist(base::PlistDictionary{{"url", "https://example.com/a.dmg"}}).value())));
  ASSERT_TRUE(setAttribute("com.apple.quarantine", "0081;65a1b2c3;;"));
  EXPECT_EQ(mac.downloadedBy(file_), std::nullopt);
  const auto mark = mac.marks(file_);
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->whereFrom, std::nullopt);
  EXPECT_TRUE(mark->download);
}

TEST(ProvenanceCacheBound, EmptiesBeforeAStorePastItsBound) {
  ProvenanceCache cache;
  for (std::size_t i = 0; i <= ProvenanceCache::kLimit; ++i) cache.store(std::to_string(i), {});
  EXPECT_EQ(cache.size(), ProvenanceCache::kLimit + 1);
  cache.store("one more", Provenance{.package = "p"});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.find("one more"),
            std::optional<std::optional<Provenance>>(Provenance{.package = "p"}));
  EXPECT_EQ(cache.find("0"), std::nullopt);
}

TEST_F(DemoMacFactsTest, TheCrontabKeepsItsLinesButTheEmptyOnes) {
  folder_.file("demo-mac/usr/lib/cron/tabs/fixture", "  0 * * * * x\n\n# note\n\n@reboot y\n");
  EXPECT_EQ(openCounted(base_).mac.crontab(),
            (std::vector<std::string>{"  0 * * * * x", "# note", "@reboot y"}));
}

TEST(LiveMacRefused, AnswersByTheKernelsRefusal) {
  const TemporaryFolder mac;
  mac.folder("Users/ann");
  mac.file("open", "text");
  mac.file("secret", "text");
  mac.fifo("pipe");
  mac.link("link", "open");
  ::chmod(mac.path().c_str(), 0755);
  ::chmod(mac.at("secret").c_str(), 0000);
  const auto opened = openCounted(mac.path());
  EXPECT_FALSE(opened.mac.refused(ItemPath("/missing")));
  EXPECT_FALSE(opened.mac.refused(ItemPath("/link")));
  EXPECT_FALSE(opened.mac.refused(ItemPath("/open")));
  EXPECT_FALSE(opened.mac.refused(ItemPath("/pipe")));  // answers at once, never opened

  // Root may read anything, so the refusal is asked by a child as nobody.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can ask as another user";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const bool secret = opened.mac.refused(ItemPath("/secret"));
    const bool open = opened.mac.refused(ItemPath("/open"));
    ::_exit(secret && !open ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tarvik
