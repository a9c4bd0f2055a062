// The places a look could not open: launch folders the Mac refuses or whose links cannot be
// followed to a folder, the login window's settings and the crontab; what is listed stays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "TarvikCore/startup/cron_lines.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/startup/timeline.h"
#include "TarvikCore/tests/inventory_fixture.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using ::testing::IsEmpty;
using Why = UnopenedPlace::Why;
using Holds = UnopenedPlace::Holds;
using namespace tarvik::fixture;

// The user's launch agents of `mac`.
std::string agentsOf(const InventoryFixture& mac) {
  return mac.roots.library().string() + "/LaunchAgents";
}

// The fixture is a base class, so a test can use its file system, roots and refusals as its own
// members.
class UnopenedPlacesTest : public ::testing::Test, public InventoryFixture {
 protected:
  std::string agents() const { return agentsOf(*this); }
};

TEST_F(UnopenedPlacesTest, ALaunchFolderThatCannotBeOpenedIsNamedWithWhy) {
  struct Case {
    const char* name;
    // Works on the fixture it is handed, not on the test's own, because each case gets a new one.
    std::function<void(InventoryFixture&)> lay;
    std::size_t items;
    // Empty means that no place may be named at all.
    std::optional<Why> why;
  };
  const Case cases[] = {
      {"refused",
       [](InventoryFixture& t) {
         // Two separate settings are needed: the first makes listing the folder fail, the second
         // answers that the failure is a refusal. The property list inside must not turn up as an
         // item.
         t.fs->plistFile(agentsOf(t) + "/a.plist", {{"Label", "a"}});
         t.fs->setUnlistable(agentsOf(t));
         t.refused.insert(ItemPath(agentsOf(t)));
       },
       0, Why::refused},
      {"refused with its folder unseen",
       [](InventoryFixture& t) { t.refused.insert(ItemPath(agentsOf(t))); }, 0, Why::refused},
      {"not there", [](InventoryFixture&) {}, 0, std::nullopt},
      {"empty", [](InventoryFixture& t) { t.fs->folder(agentsOf(t)); }, 0, std::nullopt},
      {"listed though said refused",
       [](InventoryFixture& t) {
         // The folder can be listed here, so the refusal has no say: the item is found and no
         // place is named.
         t.fs->plistFile(agentsOf(t) + "/a.plist", {{"Label", "a"}});
         t.refused.insert(ItemPath(agentsOf(t)));
       },
       1, std::nullopt},
      {"a link that leads nowhere",
       [](InventoryFixture& t) { t.fs->link(agentsOf(t), "/opt/nowhere"); }, 0, Why::missing},
      {"a link past 8 links",
       [](InventoryFixture& t) {
         // The two links lead to each other, so following them runs into the limit and the reason
         // is a loop, not a missing folder.
         t.fs->link(agentsOf(t), "/opt/l1");
         t.fs->link("/opt/l1", "/opt/l2");
         t.fs->link("/opt/l2", "/opt/l1");
       },
       0, Why::loop},
      {"a link to a file",
       [](InventoryFixture& t) {
         // The link can be followed, but it ends at a file, which can't hold launch agents.
         t.fs->file("/opt/agents", "");
         t.fs->link(agentsOf(t), "/opt/agents");
       },
       0, Why::wrongKind},
      {"a file", [](InventoryFixture& t) { t.fs->file(agentsOf(t), ""); }, 0, Why::wrongKind},
      {"a link to a folder refused",
       [](InventoryFixture& t) {
         // The refusal is set for the folder the link leads to. The place is still reported under
         // the launch folder's own path, as the expected entry below shows.
         t.fs->plistFile("/opt/closed/a.plist", {{"Label", "a"}});
         t.fs->setUnlistable("/opt/closed");
         t.refused.insert(ItemPath("/opt/closed"));
         t.fs->link(agentsOf(t), "/opt/closed");
       },
       0, Why::refused},
      {"a link inside the Mac",
       [](InventoryFixture& t) {
         t.fs->plistFile("/opt/open/a.plist", {{"Label", "a"}});
         t.fs->link(agentsOf(t), "/opt/open");
       },
       1, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new fixture for each case keeps the files and refusals of one case out of the next.
    InventoryFixture t;
    c.lay(t);
    const StartupRead read = t.inventory().look();
    EXPECT_EQ(read.items.size(), c.items) << c.name;
    // The whole list is compared, so the case also fails if another launch folder, not laid at
    // all, were named.
    std::vector<UnopenedPlace> expected;
    if (c.why) expected.push_back({.path = ItemPath(agentsOf(t)), .why = *c.why});
    EXPECT_EQ(read.unopened, expected) << c.name;
  }
}

TEST_F(UnopenedPlacesTest, TheLoginWindowsSettingsAndTheCrontabAreNamedWhenRefused) {
  const ItemPath preferences = roots.localLibrary.appending(
      std::vector<std::string>{"Preferences", "com.apple.loginwindow.plist"});
  // This is the first of two places where the crontab is looked for. The second, below
  // /private/var/at, is laid further down.
  const ItemPath firstTab("/usr/lib/cron/tabs/fixture");
  refused = {preferences, firstTab};
  // Neither place gives a crontab yet, and the refused one is named.
  EXPECT_EQ(crontabOf(*fs, roots, inventory().refused).refused, firstTab);
  // The second place is read; the first stays named.
  fs->file("/private/var/at/tabs/fixture", "@reboot /bin/b\n");
  const Crontab tab = crontabOf(*fs, roots, inventory().refused);
  EXPECT_EQ(tab.lines, std::vector<std::string>{"@reboot /bin/b"});
  EXPECT_EQ(tab.refused, firstTab);
  // Not said without a way to tell.
  EXPECT_EQ(crontabOf(*fs, roots).refused, std::nullopt);

  // The crontab reaches the look through these two members of the fixture, so what was read above
  // has to be handed over before the look.
  crontab = tab.lines;
  crontabRefused = tab.refused;
  const StartupRead read = inventory().look();
  ASSERT_EQ(read.items.size(), 1u);
  // A crontab line has no label of its own, so the item is labelled by its command, without the
  // @reboot before it.
  EXPECT_EQ(read.items[0].label, "/bin/b");
  // The settings come before the crontab, and each place says what it holds, since neither is a
  // folder.
  EXPECT_EQ(read.unopened, (std::vector<UnopenedPlace>{
                               {.path = preferences, .why = Why::refused, .holds = Holds::file},
                               {.path = firstTab, .why = Why::refused, .holds = Holds::crontab}}));

  // A settings file that reads is no unopened place, refused or not.
  fs->plistFile(preferences.string(), {{"LoginHook", "/bin/hook"}});
  // Without this the crontab would still be named. Its line stays, so the look finds two items:
  // that line and the login hook.
  crontabRefused.reset();
  const StartupRead readable = inventory().look();
  EXPECT_EQ(readable.items.size(), 2u);
  EXPECT_THAT(readable.unopened, IsEmpty());
}

// The places come in the order the look reads them, and the items of the others stay.
TEST_F(UnopenedPlacesTest, EachPlaceInTheOrderOfTheLookWithTheRestListed) {
  const std::string local = roots.localLibrary.string();
  fs->plistFile(local + "/LaunchAgents/b.plist", {{"Label", "b"}});
  // The target climbs two folders from the local library and so leaves the Mac's top. The reason
  // is therefore outside, though nothing is laid at the target either.
  fs->link(local + "/LaunchDaemons", "../../elsewhere");
  refused.insert(ItemPath(agents()));
  const StartupRead read = inventory().look();
  ASSERT_EQ(read.items.size(), 1u);
  EXPECT_EQ(read.items[0].label, "b");
  // The user's folder is read before the local ones. The agent found between the two closed places
  // shows that the look goes on after the first.
  EXPECT_EQ(read.unopened, (std::vector<UnopenedPlace>{
                               {.path = ItemPath(agents()), .why = Why::refused},
                               {.path = ItemPath(local + "/LaunchDaemons"), .why = Why::outside}}));
  // The shorter call gives the same items and leaves the places out.
  EXPECT_EQ(inventory().items(), read.items);
}

// What a refused place hides: the items below a folder, of a file, the crontab's lines;
// nothing of a place that is not refused.
TEST(UnopenedPlaceTest, ARefusedPlaceHidesWhatCameFromIt) {
  const UnopenedPlace agents{.path = ItemPath("/Users/ann/Library/LaunchAgents"),
                             .why = Why::refused};
  const UnopenedPlace hooks{.path = ItemPath("/Library/Preferences/com.apple.loginwindow.plist"),
                            .why = Why::refused,
                            .holds = Holds::file};
  const UnopenedPlace tab{
      .path = ItemPath("/usr/lib/cron/tabs/ann"), .why = Why::refused, .holds = Holds::crontab};
  // The only place here that is not refused. It hides nothing, not even an id right below it.
  const UnopenedPlace dangling{.path = ItemPath("/Library/LaunchDaemons"), .why = Why::missing};
  // A folder hides ids below it, but not its own path nor a neighbour that merely begins alike,
  // such as LaunchAgentsX. A file hides its own path and that path followed by # and a hook's
  // name, but not one ending in .old. The crontab's items have ids below /cron, so those are
  // hidden and the path of the tab is not.
  const struct {
    const UnopenedPlace& place;
    std::string id;
    bool hidden;
  } cases[] = {
      {agents, "/Users/ann/Library/LaunchAgents/a.plist", true},
      {agents, "/Users/ann/Library/LaunchAgents", false},
      {agents, "/Users/ann/Library/LaunchAgentsX/a.plist", false},
      {agents, "/Library/LaunchAgents/a.plist", false},
      {hooks, "/Library/Preferences/com.apple.loginwindow.plist", true},
      {hooks, "/Library/Preferences/com.apple.loginwindow.plist#LogoutHook", true},
      {hooks, "/Library/Preferences/com.apple.loginwindow.plist.old", false},
      {tab, "/cron/1a2b", true},
      {tab, "/cron/1a2b#2", true},
      {tab, "/usr/lib/cron/tabs/ann", false},
      {dangling, "/Library/LaunchDaemons/d.plist", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.place.hides(c.id), c.hidden) << c.id;
}

TEST(UnopenedPlaceTest, HiddenEntriesAreNoRemovalAndStayInTheSnapshot) {
  // One entry lies in the folder that will be refused, the other in a folder that was read.
  const StartupSnapshot last{.taken = base::Date(1),
                             .entries = {{.id = "/Users/ann/Library/LaunchAgents/a.plist",
                                          .name = "a",
                                          .runs = "/a",
                                          .firstSeen = base::Date(1),
                                          .content = ""},
                                         {.id = "/Library/LaunchAgents/b.plist",
                                          .name = "b",
                                          .runs = "/b",
                                          .firstSeen = base::Date(1),
                                          .content = ""}}};
  const UnopenedPlace agents{.path = ItemPath("/Users/ann/Library/LaunchAgents"),
                             .why = Why::refused};
  // Compared with an empty list, both entries count as removed. Knowing the refused folder takes
  // back the removal of the first and leaves the second.
  const Timeline::Comparison kept =
      Timeline::keepingHidden(Timeline::compare(last, {}, base::Date(2)), {agents});
  ASSERT_EQ(kept.changes.size(), 1u);
  const auto* removed = std::get_if<StartupChange::Removed>(&kept.changes[0].value());
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->entry.id, "/Library/LaunchAgents/b.plist");
  // The entry is carried over whole, with its first date of 1 and not the 2 of this comparison.
  EXPECT_EQ(kept.next.entries, std::vector<StartupSnapshot::Entry>{last.entries[0]});
}

}  // namespace
}  // namespace tarvik
