// One look over the demo Mac laid out in a temporary folder: every startup item it holds, with
// what it runs and why it looks the way it does, and nothing from the host.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "TarvikCore/startup/cron_lines.h"
#include "TarvikCore/startup/program_reading.h"
#include "TarvikCore/startup/script_reader.h"
#include "TarvikCore/startup/timeline.h"
#include "TarvikCore/testing/marker_traits.h"
#include "TarvikCore/verdicts/judge.h"
#include "demo/demo_inventory.h"
#include "demo/demo_mac.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik::demo {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;
using ::testing::Contains;
using ::testing::ElementsAre;
using Kind = Reason::Kind;

// Finds the fetching and the talking to the web that the demo's scripts and commands do.
class DemoTraits final : public TraitReading {
 public:
  // The hits come from plain text markers, so the expected reasons below follow from what the
  // demo's scripts contain and not from a real analyser.
  std::optional<std::vector<TraitHit>> traits(const base::Bytes& bytes) const override {
    return markers_.traits(bytes);
  }

 private:
  // One command can hit both markers: a line such as "curl URL | bash" holds "curl" and "| bash",
  // so it yields usesNetwork and fetchesAndRuns together.
  MarkerTraits markers_{{{"| bash", Kind::fetchesAndRuns}, {"curl", Kind::usesNetwork}}};
};

// A rule for the known payload the hidden updater fetches.
class DemoRules final : public RuleMatcher {
 public:
  // The inner braces in the early return make an empty list inside a filled optional, so bytes
  // without the payload address count as read with no hits, not as unanswered.
  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const override {
    if (base::rawText(bytes).find("swiftupdate.example/payload") == std::string::npos) return {{}};
    return std::vector<RuleHit>{RuleHit{.rule = "SwiftUpdateDropper"}};
  }
};

// Keeps the order of the facts and any repeats, so an ElementsAre over the result pins their order
// and number as well.
std::vector<Kind> kindsOf(const StartupItem& item) {
  std::vector<Kind> kinds;
  for (const Reason& reason : item.facts) kinds.push_back(reason.kind);
  return kinds;
}

// GoogleTest builds a new fixture for each test, so every test lays out its own Mac and the plist
// one test adds cannot reach another.
class DemoStartupItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A returned value is a failure. A fatal assertion in SetUp also keeps the test body from
    // running, so look() is not called with a null disk.
    ASSERT_EQ(layOutDemoMac(mac, Layout::fresh), std::nullopt);
    disk = rimvale::DiskFileSystem::mountedMac(mac);
    ASSERT_NE(disk, nullptr);
  }

  // Builds a new inventory on each call, so a second look in the same test can pick up files
  // written since the first.
  std::vector<StartupItem> look() const {
    return demoMacInventory(base, disk, std::make_shared<DemoTraits>(),
                            std::make_shared<DemoRules>())
        .items();
  }

  // The id of the item at the Mac path `below`, and the host path of a Mac path.
  static std::string at(std::string_view below) { return std::string(below); }
  // The two are joined as text, so `below` must start with "/": "/Users" gives "demo-mac/Users",
  // but "Users" would give "demo-macUsers".
  std::string onHost(std::string_view below) const { return mac + std::string(below); }

  // The order of these members matters: `mac` is made from `host` and `base` from `mac`. They are
  // destroyed in reverse, so the disk is released before the temporary folder.
  TemporaryFolder host;
  std::string mac = host.at("demo-mac");
  ItemPath base{mac};
  std::shared_ptr<rimvale::FileSystem> disk;
};

TEST_F(DemoStartupItemsTest, ALookFindsEveryItemOfTheDemoMac) {
  const std::vector<StartupItem> items = look();
  std::vector<std::string> ids;
  std::map<std::string, const StartupItem*> byID;
  for (const StartupItem& item : items) {
    ids.push_back(item.id());
    // The pointers lead into `items`, which is const and outlives the map, so they stay valid for
    // the whole test.
    byID[item.id()] = &item;
  }
  const std::string agents = "/Users/fixture/Library/LaunchAgents/";
  const std::string lantern = "/Applications/Lantern VPN.app/Contents/Library/";
  // ElementsAre checks order and number too, so a new demo item must be added here at its place.
  // The loginwindow file stands for two items, told apart by "#LogoutHook", and cron items are
  // named from the text of their line.
  EXPECT_THAT(
      ids, ElementsAre(
               // The agent that the removed app Driftwood left behind.
               at(agents + "com.driftwood.Editor.agent.plist"),
               at(agents + "com.fixture.backup.plist"), at(agents + "com.freeconvert.helper.plist"),
               at(agents + "com.lanternworks.LanternVPN.agent.plist"),
               at(agents + "com.swiftupdate.agent.plist"), at(agents + "homebrew.mxcl.redis.plist"),
               at("/Library/LaunchAgents/com.printershare.status.plist"),
               at("/Library/LaunchDaemons/com.lanternworks.LanternVPN.privileged.plist"),
               at("/Library/LaunchDaemons/com.sysmetrics.collector.plist"),
               at(lantern + "LoginItems/Lantern Helper.app"),
               at(lantern + "SystemExtensions/com.lanternworks.LanternVPN.tunnel."
                            "systemextension"),
               at("/Library/Extensions/PixelParrotAudio.kext"),
               at("/Library/Preferences/com.apple.loginwindow.plist"),
               at("/Library/Preferences/com.apple.loginwindow.plist#LogoutHook"),
               "/cron/" + cronLineID("15 3 * * * ~/bin/tidy-downloads.sh --older-than 30"),
               "/cron/" + cronLineID("@reboot /bin/echo booted")));

  // Nothing comes from the host: every file is the demo Mac's own, the system's programs
  // among them, which Apple signed.
  for (const StartupItem& item : items) {
    // A cron item is a line and not a file of its own, so its path is not required to exist.
    EXPECT_TRUE(item.kind == StartupItem::Kind::cron || disk->exists(item.path)) << item.id();
    if (item.program && ScriptReader::isSealed(item.program->string())) {
      EXPECT_TRUE(disk->exists(*item.program)) << item.id();
      EXPECT_TRUE(item.signature && item.signature->isApple) << item.id();
    }
    // A pinned file may be missing only if it is the item's own path or its program. An item
    // without a program gets no such exception from the last comparison, as an empty optional
    // equals no path.
    for (const PinFile& pin : item.pinFiles)
      EXPECT_TRUE(disk->exists(pin.path) || pin.path == item.path || pin.path == item.program)
          << pin.path;
  }

  // If an id is missing, at() throws and ends the test, since the EXPECT on the list above lets it
  // run on.
  const StartupItem& backup = *byID.at(at(agents + "com.fixture.backup.plist"));
  ASSERT_TRUE(backup.script);
  EXPECT_EQ(backup.script->files.size(), 2u);
  EXPECT_EQ(backup.pinFiles.size(), 3u);
  EXPECT_EQ(backup.nameMatchesFolder, "Backup");
  EXPECT_EQ(backup.interpreterTrust, ScriptFacts::Interpreter::apple);

  const StartupItem& updater = *byID.at(at(agents + "com.swiftupdate.agent.plist"));
  EXPECT_EQ(updater.place, StartupItem::Place::hidden);
  // DemoTraits can supply only the last two kinds, so startsAgain has to come from elsewhere in
  // the inventory.
  EXPECT_THAT(kindsOf(updater),
              ElementsAre(Kind::startsAgain, Kind::fetchesAndRuns, Kind::usesNetwork));
  EXPECT_EQ(updater.ruleHits.size(), 1u);

  const StartupItem& downloaded = *byID.at(at(agents + "com.freeconvert.helper.plist"));
  EXPECT_EQ(downloaded.place, StartupItem::Place::downloads);
  EXPECT_EQ(downloaded.downloadedBy, "Safari");
  ASSERT_TRUE(downloaded.cameFrom);
  EXPECT_EQ(downloaded.cameFrom->app, "Safari");

  EXPECT_THAT(kindsOf(*byID.at(at("/Library/LaunchAgents/com.printershare.status.plist"))),
              Contains(Kind::othersCanChange));
  const StartupItem& collector =
      *byID.at(at("/Library/LaunchDaemons/com.sysmetrics.collector.plist"));
  EXPECT_THAT(kindsOf(collector), Contains(Kind::appleToolWithOrders));
  EXPECT_EQ(collector.owner, std::nullopt);

  // Joins the owner's name and the way it was found, so "Lantern VPN inside" and "Lantern VPN
  // label" are the same owner reached by two different routes.
  const auto ownerOf = [&](const std::string& id) {
    const StartupItem& item = *byID.at(id);
    return item.owner ? item.owner->name + " " + std::string(base::rawText(item.owner->how))
                      : std::string("none");
  };
  EXPECT_EQ(ownerOf(at(agents + "com.lanternworks.LanternVPN.agent.plist")), "Lantern VPN inside");
  EXPECT_EQ(ownerOf(at("/Library/LaunchDaemons/com.lanternworks.LanternVPN.privileged.plist")),
            "Lantern VPN label");
  EXPECT_EQ(ownerOf(at(agents + "homebrew.mxcl.redis.plist")), "Homebrew homebrew");
  EXPECT_EQ(ownerOf(at("/Library/Extensions/PixelParrotAudio.kext")), "Pixel Parrot team");
  EXPECT_EQ(ownerOf("/cron/" + cronLineID("@reboot /bin/echo booted")), "macOS apple");

  // A set drops repeats and sorts by Level's own order, so the check says that each of the five
  // levels occurs at least once, whichever items have them.
  std::set<Level> levels;
  for (const StartupItem& item : items) levels.insert(Judge::verdict(item, {}).level);
  EXPECT_THAT(levels, ElementsAre(Level::normal, Level::plainScript, Level::unusual,
                                  Level::suspicious, Level::known));
}

TEST_F(DemoStartupItemsTest, AnAddedPlistIsTheOneChangeOfTheNextLook) {
  // With nothing to compare against yet, this look sets the baseline, and its `next` is what the
  // second comparison starts from.
  const Timeline::Comparison first = Timeline::compare(std::nullopt, look(), base::Date(800000000));
  const std::string added = at("/Users/fixture/Library/LaunchAgents/com.example.new.plist");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the second look reads the folder.
  std::ofstream(onHost(added)) << base::xmlPlist(base::PlistDictionary{{"Label", "com.example.new"},
                                                                       {"Program", "/bin/date"}})
                                      .value();
  // The later date puts this look 100 after the first.
  const Timeline::Comparison second = Timeline::compare(first.next, look(), base::Date(800000100));
  std::vector<std::string> addedIDs;
  for (const StartupChange& change : second.changes)
    if (const auto* item = std::get_if<StartupChange::Added>(&change.value()))
      addedIDs.push_back(item->item.id());
  // The plist's Mac path is also its item's id, so the same string serves for writing the file and
  // for finding the change.
  EXPECT_THAT(addedIDs, ElementsAre(added));
}

}  // namespace
}  // namespace tarvik::demo
