#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "TarvikCore/attributes/sidecar.h"
#include "base/plist.h"
#include "demo/demo_mac.h"
#include "demo/generated_mac.h"
#include "mac-adapters/mac/live_mac.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

platform::MacChoice macChoiceOf(const std::string& folder) {
  auto checked = platform::checkedMac(
      platform::MacRequest{.folder = folder, .source = platform::MacRequest::Source::argument});
  return std::get<platform::MacChoice>(checked);
}

LiveMac openMac(const std::string& folder) {
  const auto choice = macChoiceOf(folder);
  return LiveMac(choice, rimvale::openMacDisk(choice).value());
}

class DemoMacFactsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(demo::layOutDemoMac(base_, demo::Layout::fresh), std::nullopt);
  }
  static ItemPath onMac(std::string_view path) { return ItemPath(path); }

  TemporaryFolder folder_;
  std::string base_ = folder_.at("demo-mac");
};

TEST_F(DemoMacFactsTest, TheHelperToolComesFromItsPackageAsTheReceiptsSay) {
  const LiveMac mac = openMac(base_);
  const ItemPath tool =
      onMac("/Library/PrivilegedHelperTools/com.lanternworks.LanternVPN.privileged");
  const ItemPath agent =
      onMac("/Users/fixture/Library/LaunchAgents/com.lanternworks.LanternVPN.agent.plist");
  const Provenance expected{.package = "com.lanternworks.LanternVPN.pkg",
                            .installed = base::Date::fromUnix(1736847000)};
  EXPECT_EQ(mac.provenance(tool), expected);
  EXPECT_EQ(mac.provenance(agent), std::nullopt);
  // The receipt lists the app's files, but a file inside an app has no provenance.
  EXPECT_EQ(mac.provenance(onMac("/Applications/Lantern VPN.app/Contents/Info.plist")),
            std::nullopt);

  // Without the receipt the Mac answers so at once; a look keeps the receipts it read.
  const Inventory look = mac.inventory({}, {}, false);
  EXPECT_EQ(look.provenance(tool), expected);
  std::filesystem::remove(base_ + "/var/db/receipts/com.lanternworks.LanternVPN.pkg.plist");
  EXPECT_EQ(mac.provenance(tool), std::nullopt);
  EXPECT_EQ(look.provenance(tool), expected);
}

// The Mac answers from a file's sidecar as it is now; a look, as its picture first read it,
// however often it is asked; the next look reads the sidecar again.
TEST_F(DemoMacFactsTest, TheMacAnswersAChangedSidecarAtOnceAndALookAsItFirstReadIt) {
  const LiveMac mac = openMac(base_);
  const ItemPath program = onMac("/Users/fixture/Downloads/FreeConvert/FreeConvert Helper");
  const Inventory look = mac.inventory({}, {}, false);
  EXPECT_EQ(mac.downloadedBy(program), "Safari");
  EXPECT_EQ(look.downloadedBy(program), "Safari");
  std::ofstream(base_ + "/Users/fixture/Downloads/FreeConvert/.FreeConvert Helper.sidecar/" +
                std::string(kSidecarAttributesFile))
      << R"({"com.apple.quarantine": "0083;65a1b2c3;Mail;"})";
  EXPECT_EQ(mac.downloadedBy(program), "Mail");
  EXPECT_EQ(look.downloadedBy(program), "Safari");
  const auto mark = look.markOf(program);
  ASSERT_TRUE(mark.has_value());
  EXPECT_EQ(mark->app, "Safari");
  EXPECT_EQ(mark->whereFrom, "https://downloads.freeconvert.example/helper.zip");
  const Inventory next = mac.inventory({}, {}, false);
  EXPECT_EQ(next.downloadedBy(program), "Mail");
  const auto nextMark = next.markOf(program);
  ASSERT_TRUE(nextMark.has_value());
  EXPECT_EQ(nextMark->whereFrom, std::nullopt);
}

const StartupItem& itemLabelled(const std::vector<StartupItem>& items, std::string_view label) {
  for (const StartupItem& item : items)
    if (item.label == label) return item;
  throw std::runtime_error("no item " + std::string(label));
}

TEST_F(DemoMacFactsTest, TheInventoryHasTheReceiptsAndDownloadsOfItsPrograms) {
  const auto items = openMac(base_).inventory({}, {}, false).items();
  const StartupItem& daemon = itemLabelled(items, "com.lanternworks.LanternVPN.privileged");
  ASSERT_TRUE(daemon.cameFrom);
  EXPECT_EQ(daemon.cameFrom->package, "com.lanternworks.LanternVPN.pkg");
  EXPECT_EQ(daemon.cameFrom->installed, base::Date::fromUnix(1736847000));
  const StartupItem& helper = itemLabelled(items, "com.freeconvert.helper");
  ASSERT_TRUE(helper.cameFrom);
  EXPECT_EQ(helper.cameFrom->app, "Safari");
  EXPECT_EQ(helper.cameFrom->downloaded, base::Date::fromUnix(0x65a1b2c3));
  EXPECT_EQ(helper.downloadedBy, "Safari");
}

// The package tool's receipt for the file at `path`.
std::optional<Provenance::Receipt> toolReceipt(const MacTools& tools, const ItemPath& path) {
  const auto text = LiveMac::runTool(tools, "/usr/sbin/pkgutil", {"--file-info", path.string()});
  return text ? Provenance::receipt(*text) : std::nullopt;
}

bool insideAnApp(const ItemPath& path) {
  for (const std::string& component : path.components())
    if (component.ends_with(".app")) return true;
  return false;
}

// For the program and the own file of every item of a look at the Mac in `folder`: the package
// and install time of the look's provenance are the package tool's answer, but for a file inside
// an app or a missing one (which have none). Gives how many of them the tool placed.
int expectTheToolsReceipts(const std::string& folder) {
  const auto choice = macChoiceOf(folder);
  const auto tools = standInTools(choice, TARVIK_TOOL_FOLDER);
  const Inventory look = openMac(folder).inventory({}, {}, false);
  int placed = 0;
  std::set<ItemPath> asked;
  for (const StartupItem& item : look.items()) {
    for (const auto& path : {std::optional(item.path), item.program}) {
      if (!path || !asked.insert(*path).second) continue;
      SCOPED_TRACE(path->string());
      const auto provenance = look.provenance(*path);
      const bool hasOne = !insideAnApp(*path) && look.fs->stamp(*path);
      const auto tool = hasOne ? toolReceipt(*tools, *path) : std::nullopt;
      EXPECT_EQ(provenance ? provenance->package : std::nullopt,
                tool ? std::optional(tool->package) : std::nullopt);
      EXPECT_EQ(provenance ? provenance->installed : std::nullopt,
                tool ? tool->installed : std::nullopt);
      if (tool) ++placed;
    }
  }
  return placed;
}

TEST_F(DemoMacFactsTest, TheLookReadsTheReceiptsAsThePackageToolDoes) {
  EXPECT_GE(expectTheToolsReceipts(base_), 1);
}

TEST(GeneratedMacFacts, TheLookReadsTheReceiptsAsThePackageToolDoes) {
  const TemporaryFolder folder;
  const std::string base = folder.at("mac");
  demo::layOutGeneratedMac(base, {.apps = 4, .jobs = 44});
  // Two readable receipts of ten jobs each (the third bill is damaged), one file listed twice.
  EXPECT_GE(expectTheToolsReceipts(base), 20);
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
  const LiveMac mac = openMac(mac_.path());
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

TEST_F(DemoMacFactsTest, TheCrontabKeepsItsLinesButTheEmptyOnes) {
  folder_.file("demo-mac/usr/lib/cron/tabs/fixture", "  0 * * * * x\n\n# note\n\n@reboot y\n");
  EXPECT_EQ(openMac(base_).crontab(),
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
  const LiveMac opened = openMac(mac.path());
  EXPECT_FALSE(opened.refused(ItemPath("/missing")));
  EXPECT_FALSE(opened.refused(ItemPath("/link")));
  EXPECT_FALSE(opened.refused(ItemPath("/open")));
  EXPECT_FALSE(opened.refused(ItemPath("/pipe")));  // answers at once, never opened

  // Root may read anything, so the refusal is asked by a child as nobody.
  if (::geteuid() != 0) GTEST_SKIP() << "only root can ask as another user";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const bool secret = opened.refused(ItemPath("/secret"));
    const bool open = opened.refused(ItemPath("/open"));
    ::_exit(secret && !open ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// As a Mac volume keeps its owners: the user's folder and the crontab's folder closed to this
// account, and the daemons' folder a link to a pipe. A look lists what it can and names the
// rest (asked by a child as nobody, since root may read anything).
TEST(LiveMacLook, NamesThePlacesThisAccountCannotOpen) {
  const TemporaryFolder mac;
  const std::string plist = *base::xmlPlist(base::PlistDictionary{{"Label", "com.x"}});
  mac.file("Users/ann/Library/LaunchAgents/a.plist", plist);
  mac.file("Library/LaunchAgents/b.plist", plist);
  mac.folder("opt");
  mac.fifo("opt/pipe");
  mac.link("Library/LaunchDaemons", "/opt/pipe");
  mac.file("usr/lib/cron/tabs/ann", "@reboot /bin/job\n");
  for (const char* folder :
       {"", "Users", "Library", "Library/LaunchAgents", "opt", "usr", "usr/lib", "usr/lib/cron"})
    ::chmod(mac.at(folder).c_str(), 0755);
  ::chmod(mac.at("Library/LaunchAgents/b.plist").c_str(), 0644);
  ::chmod(mac.at("Users/ann").c_str(), 0700);
  ::chmod(mac.at("usr/lib/cron/tabs").c_str(), 0700);
  const LiveMac opened = openMac(mac.path());
  if (::geteuid() != 0) GTEST_SKIP() << "only root can look as another user";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const StartupRead read = opened.inventory(nullptr, nullptr, false).look();
    using Why = UnopenedPlace::Why;
    const std::vector<UnopenedPlace> expected{
        {.path = ItemPath("/Users/ann/Library/LaunchAgents"), .why = Why::refused},
        {.path = ItemPath("/Library/LaunchDaemons"), .why = Why::wrongKind},
        {.path = ItemPath("/usr/lib/cron/tabs/ann"),
         .why = Why::refused,
         .holds = UnopenedPlace::Holds::crontab}};
    const bool listed =
        read.items.size() == 1 && read.items[0].path == ItemPath("/Library/LaunchAgents/b.plist");
    ::_exit(listed && read.unopened == expected ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Root opens every place but the pipe.
  EXPECT_EQ(opened.inventory(nullptr, nullptr, false).look().unopened.size(), 1u);
}

}  // namespace
}  // namespace tarvik
