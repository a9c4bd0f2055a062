// Which area a group of held items flies to.

#include "Tarvik/model/held_items_area.h"

#include <gtest/gtest.h>

#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"

namespace tarvik {
namespace {

// Each item gets the same date, so the cases differ only in the original path and in the stopped
// fields a test sets afterwards.
HeldItem heldFrom(std::string_view original) {
  return testing::heldItemAt(original, base::Date(0));
}

TEST(HeldItemsAreaTest, StartupWhenOneItemIsAStartupItem) {
  // Both lie under /tmp, a path that gives scan by itself, so the stopped label or plist alone
  // must turn the answer to startup.
  HeldItem stopped = heldFrom("/tmp/b");
  stopped.stoppedLabel = "com.example.agent";
  HeldItem stoppedPlist = heldFrom("/tmp/c");
  stoppedPlist.stoppedPlist = rimvale::ItemPath("/Library/LaunchAgents/c.plist");
  struct Case {
    std::vector<HeldItem> items;
    Area area;
  };
  // An empty group gives scan, and one startup item among others is enough. The LaunchAgents
  // folder itself does not count, nor does a lower-case launchagents folder under /tmp.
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

}  // namespace
}  // namespace tarvik
