// The places a look could not open: launch folders the Mac refuses or whose links cannot be
// followed to a folder, the login window's settings and the crontab; what is listed stays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "TarvikCore/startup/cron_lines.h"
#include "TarvikCore/startup/inventory.h"
#include "TarvikCore/tests/inventory_fixture.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using ::testing::IsEmpty;
using Why = UnopenedPlace::Why;
using namespace tarvik::fixture;

// The user's launch agents of `mac`.
std::string agentsOf(const InventoryFixture& mac) {
  return mac.roots.library().string() + "/LaunchAgents";
}

class UnopenedPlacesTest : public ::testing::Test, public InventoryFixture {
 protected:
  std::string agents() const { return agentsOf(*this); }
};

TEST_F(UnopenedPlacesTest, ALaunchFolderThatCannotBeOpenedIsNamedWithWhy) {
  struct Case {
    const char* name;
    std::function<void(InventoryFixture&)> lay;
    std::size_t items;
    std::optional<Why> why;
  };
  const Case cases[] = {
      {"refused",
       [](InventoryFixture& t) {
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
         t.fs->plistFile(agentsOf(t) + "/a.plist", {{"Label", "a"}});
         t.refused.insert(ItemPath(agentsOf(t)));
       },
       1, std::nullopt},
      {"a link that leads nowhere",
       [](InventoryFixture& t) { t.fs->link(agentsOf(t), "/opt/nowhere"); }, 0, Why::missing},
      {"a link past 8 links",
       [](InventoryFixture& t) {
         t.fs->link(agentsOf(t), "/opt/l1");
         t.fs->link("/opt/l1", "/opt/l2");
         t.fs->link("/opt/l2", "/opt/l1");
       },
       0, Why::loop},
      {"a link to a file",
       [](InventoryFixture& t) {
         t.fs->file("/opt/agents", "");
         t.fs->link(agentsOf(t), "/opt/agents");
       },
       0, Why::wrongKind},
      {"a file", [](InventoryFixture& t) { t.fs->file(agentsOf(t), ""); }, 0, Why::wrongKind},
      {"a link to a folder refused",
       [](InventoryFixture& t) {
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
    InventoryFixture t;
    c.lay(t);
    const StartupRead read = t.inventory().look();
    EXPECT_EQ(read.items.size(), c.items) << c.name;
    std::vector<UnopenedPlace> expected;
    if (c.why) expected.push_back({.path = ItemPath(agentsOf(t)), .why = *c.why});
    EXPECT_EQ(read.unopened, expected) << c.name;
  }
}

TEST_F(UnopenedPlacesTest, TheLoginWindowsSettingsAndTheCrontabAreNamedWhenRefused) {
  const ItemPath preferences = roots.localLibrary.appending(
      std::vector<std::string>{"Preferences", "com.apple.loginwindow.plist"});
  const ItemPath firstTab("/usr/lib/cron/tabs/fixture");
  refused = {preferences, firstTab};
  EXPECT_EQ(crontabOf(*fs, roots, inventory().refused).refused, firstTab);
  // The second place is read; the first stays named.
  fs->file("/private/var/at/tabs/fixture", "@reboot /bin/b\n");
  const Crontab tab = crontabOf(*fs, roots, inventory().refused);
  EXPECT_EQ(tab.lines, std::vector<std::string>{"@reboot /bin/b"});
  EXPECT_EQ(tab.refused, firstTab);
  // Not said without a way to tell.
  EXPECT_EQ(crontabOf(*fs, roots).refused, std::nullopt);

  crontab = tab.lines;
  crontabRefused = tab.refused;
  const StartupRead read = inventory().look();
  ASSERT_EQ(read.items.size(), 1u);
  EXPECT_EQ(read.items[0].label, "/bin/b");
  EXPECT_EQ(read.unopened,
            (std::vector<UnopenedPlace>{{.path = preferences, .why = Why::refused, .folder = false},
                                        {.path = firstTab, .why = Why::refused, .folder = false}}));

  // A settings file that reads is no unopened place, refused or not.
  fs->plistFile(preferences.string(), {{"LoginHook", "/bin/hook"}});
  crontabRefused.reset();
  const StartupRead readable = inventory().look();
  EXPECT_EQ(readable.items.size(), 2u);
  EXPECT_THAT(readable.unopened, IsEmpty());
}

// The places come in the order the look reads them, and the items of the others stay.
TEST_F(UnopenedPlacesTest, EachPlaceInTheOrderOfTheLookWithTheRestListed) {
  const std::string local = roots.localLibrary.string();
  fs->plistFile(local + "/LaunchAgents/b.plist", {{"Label", "b"}});
  fs->link(local + "/LaunchDaemons", "../../elsewhere");
  refused.insert(ItemPath(agents()));
  const StartupRead read = inventory().look();
  ASSERT_EQ(read.items.size(), 1u);
  EXPECT_EQ(read.items[0].label, "b");
  EXPECT_EQ(read.unopened, (std::vector<UnopenedPlace>{
                               {.path = ItemPath(agents()), .why = Why::refused},
                               {.path = ItemPath(local + "/LaunchDaemons"), .why = Why::outside}}));
  EXPECT_EQ(inventory().items(), read.items);
}

}  // namespace
}  // namespace tarvik
