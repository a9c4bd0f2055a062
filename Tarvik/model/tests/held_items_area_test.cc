// Which area a group of held items flies to.

#include "Tarvik/model/held_items_area.h"

#include <gtest/gtest.h>

#include "Tarvik/model/tests/model_fixture.h"

namespace tarvik {
namespace {

HeldItem heldFrom(std::string_view original) {
  return testing::heldItemAt(original, base::Date(0));
}

TEST(HeldItemsAreaTest, StartupWhenOneItemIsAStartupItem) {
  HeldItem stopped = heldFrom("/tmp/b");
  stopped.stoppedLabel = "com.example.agent";
  HeldItem stoppedPlist = heldFrom("/tmp/c");
  stoppedPlist.stoppedPlist = rimvale::ItemPath("/Library/LaunchAgents/c.plist");
  struct Case {
    std::vector<HeldItem> items;
    Area area;
  };
  const Case cases[] = {
      {{}, Area::scan},
      {{heldFrom("/tmp/a")}, Area::scan},
      {{heldFrom("/tmp/a"), heldFrom("/Users/u/Library/LaunchAgents/x.plist")}, Area::startup},
      {{heldFrom("/Library/LaunchDaemons/d.plist")}, Area::startup},
      {{heldFrom("/Library/LaunchAgents")}, Area::scan},
      {{heldFrom("/tmp/launchagents/x.plist")}, Area::scan},
      {{stopped}, Area::startup},
      {{stoppedPlist}, Area::startup},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(heldItemsArea(cases[i].items), cases[i].area) << "case " << i;
  }
}

TEST(HeldItemsAreaTest, TheFilesOfOneStartupItemCountOnce) {
  const base::UUID hold = base::UUID::random();
  const auto inHold = [&](std::string_view original, std::string title) {
    HeldItem item = heldFrom(original);
    item.group = hold;
    item.title = std::move(title);
    return item;
  };
  const auto stopping = [&](std::string_view original, std::string title) {
    HeldItem item = inHold(original, std::move(title));
    item.stoppedLabel = "com.example.status";
    return item;
  };
  HeldItem otherHold = heldFrom("/Users/u/Library/LaunchAgents/b.plist");
  otherHold.title = "b";
  struct Case {
    std::vector<HeldItem> items;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {{}, {}},
      // A startup item's property list and program, held together.
      {{inHold("/Library/LaunchAgents/a.plist", "a"), inHold("/Users/Shared/a.sh", "a")}, {"a"}},
      // Findings held together, even two of one name, are each a thing.
      {{inHold("/Users/u/Downloads/x.sh", "x.sh"), inHold("/Users/u/Desktop/x.sh", "x.sh")},
       {"x.sh", "x.sh"}},
      {{inHold("/Library/LaunchAgents/a.plist", "a"), otherHold}, {"a", "b"}},
      // Findings held together with one from a LaunchAgents folder are still each a thing.
      {{inHold("/Library/LaunchAgents/x.plist", "x.plist"),
        inHold("/Users/u/Downloads/x.sh", "x.sh"), inHold("/Users/u/Desktop/x.sh", "x.sh")},
       {"x.plist", "x.sh", "x.sh"}},
      // A job's files that each bear the item's name: the stopped job makes them one item.
      {{stopping("/Library/LaunchAgents/status", "status"),
        inHold("/Users/Shared/status", "status")},
       {"status"}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(heldTitles(cases[i].items), cases[i].titles) << "case " << i;
  }
}

}  // namespace
}  // namespace tarvik
