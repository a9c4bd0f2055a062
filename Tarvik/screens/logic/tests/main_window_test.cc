// The main window's subtitles, Check Again, the Held count and the hold bar.

#include "Tarvik/screens/logic/main_window.h"

#include <gtest/gtest.h>

#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"

namespace tarvik::screens {
namespace {

// Checks the small decisions the main window makes for an area: its subtitle, symbol and Check
// Again button, the Held count and the hold bar. Each is a function of the area and the facts
// passed in, so no window is needed. SubtitleFacts points to the rule pack and the startup list,
// which must outlive its use. This array also sets the order that the expected symbols follow.
constexpr Area kAreas[] = {Area::status, Area::scan, Area::startup,
                           Area::access, Area::held, Area::log};

TEST(MainWindowTest, SubtitlesByArea) {
  // The status subtitle shows a date, which would otherwise follow the machine's time zone.
  testing::useUtc();
  RulePack pack{};
  pack.count = 340;
  pack.date = "2026-02-01";
  StartupList list{};
  list.entries.assign(12, testing::entryAt(Level::normal));
  // Missing facts give no subtitle for Startup and Scan, rather than a count of 0. The Access text
  // needs no facts.
  const SubtitleFacts none{};
  const SubtitleFacts known{.checkedAt = std::nullopt, .rules = &pack, .startup = &list};
  EXPECT_EQ(areaSubtitle(Area::startup, none), std::nullopt);
  EXPECT_EQ(areaSubtitle(Area::startup, known), "12 things start by themselves on this Mac");
  EXPECT_EQ(areaSubtitle(Area::scan, none), std::nullopt);
  EXPECT_EQ(areaSubtitle(Area::scan, known), "340 rules, from Feb 1, 2026");
  EXPECT_EQ(areaSubtitle(Area::access, none), "What each installed app says it may ask macOS for");
  EXPECT_EQ(areaSubtitle(Area::held, known), std::nullopt);
  EXPECT_EQ(areaSubtitle(Area::log, known), std::nullopt);
  EXPECT_EQ(areaSubtitle(Area::status, none), std::nullopt);
  const auto checked =
      areaSubtitle(Area::status, SubtitleFacts{.checkedAt = base::Date::fromUnix(1718452020)});
  ASSERT_TRUE(checked);
  // Searching back from position 0 matches a prefix only, so the time after the date isn't
  // compared.
  EXPECT_EQ(checked->rfind("Last checked Jun 15, 2024", 0), 0u) << *checked;
}

TEST(MainWindowTest, CheckAgainOnlyInStatusAndStartup) {
  for (const Area area : kAreas) {
    EXPECT_EQ(hasCheckAgain(area), area == Area::status || area == Area::startup);
  }
  // Paired with kAreas by index, so a new area needs an entry at the same place in both arrays.
  const char* symbols[] = {"bird", "viewfinder",           "power", "person.badge.key",
                           "lock", "list.bullet.rectangle"};
  for (std::size_t i = 0; i < std::size(kAreas); ++i)
    EXPECT_STREQ(areaSymbol(kAreas[i]), symbols[i]);
}

TEST(MainWindowTest, HeldCountWaitsForLandings) {
  // Held less those still landing, stopped at 0: with 3 held, 1 landing shows 2, and 4 landing
  // shows 0, not -1.
  const std::int64_t cases[][3] = {{3, 0, 3}, {3, 1, 2}, {3, 3, 0}, {3, 4, 0}, {0, 0, 0}};
  for (const auto& [held, landing, shown] : cases) EXPECT_EQ(shownHeldCount(held, landing), shown);
}

TEST(MainWindowTest, HoldBarForHoldableEntriesAtLeastUnusual) {
  const StartupEntry unusual = testing::entryAt(Level::unusual);
  // Makes sure the level is what the checks below turn on, not a lack of paths.
  ASSERT_FALSE(unusual.holdPaths().empty());
  StartupEntry script = testing::entryAt(Level::plainScript);
  StartupEntry nothingToHold = testing::entryAt(Level::known, tarvik::testing::agent());
  // The cron kind leaves this entry without paths to hold, so even a known one gets no bar.
  nothingToHold.item.kind = StartupItem::Kind::cron;
  ASSERT_TRUE(nothingToHold.holdPaths().empty());
  EXPECT_TRUE(showsHoldBar(Area::startup, &unusual));
  EXPECT_FALSE(showsHoldBar(Area::status, &unusual));
  EXPECT_FALSE(showsHoldBar(Area::startup, nullptr));
  EXPECT_FALSE(showsHoldBar(Area::startup, &script));
  EXPECT_FALSE(showsHoldBar(Area::startup, &nothingToHold));
}

}  // namespace
}  // namespace tarvik::screens
