/*
 * Checks the text and sizes shown for areas in a sidebar, and the text copied from a finished
 * card. Most cases go through pure functions that turn a work state and a count into words or
 * widths. The exception is the frame watch, which remembers the last frame it took, so the order
 * of its calls matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "CrandleUI/logic/area_sidebar.h"
#include "CrandleUI/logic/done_card.h"

namespace crandle::ui {
namespace {

using Rules = AreaSidebarRules;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(AreaSidebarRulesTest, SpeaksTheWorkState) {
  // A share is multiplied by 100 and rounded: 0.423 gives 42.3 and so 42, while 0.005 gives 0.5
  // and so 1. Converting NaN, an infinity or 1e302 to an integer is undefined in C++, so those
  // must be caught first and are spoken like unknown work.
  struct Case {
    std::optional<AreaBusy> busy;
    std::string spoken;
  } cases[] = {
      {std::nullopt, ""},
      {AreaBusy::unknown(), "In progress"},
      {AreaBusy::fraction(1.0), "100% done"},
      {AreaBusy::fraction(0.423), "42% done"},
      {AreaBusy::fraction(0.005), "1% done"},    // halves away from zero
      {AreaBusy::fraction(-0.005), "-1% done"},  // and below zero too
      {AreaBusy::fraction(0), "0% done"},
      // Nothing that is not a whole number in range is ever converted to one.
      {AreaBusy::fraction(kNaN), "In progress"},
      {AreaBusy::fraction(kInf), "In progress"},
      {AreaBusy::fraction(-kInf), "In progress"},
      {AreaBusy::fraction(1e300), "In progress"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::spoken(c.busy), c.spoken)
        << (c.busy && c.busy->share() ? *c.busy->share() : -1);
  }
}

TEST(AreaSidebarRulesTest, TheFillIsNeverNarrowerThanTheStubNorWiderThanTheTrack) {
  // The track is 24 wide and the stub 3. A share of 0.25 gives 6, while 0.1 would give 2.4 and is
  // raised to 3. NaN falls to the stub, since it has no place between the bounds.
  struct Case {
    double share;
    double width;
  } cases[] = {{0.5, 12},  {0, 3},     {-2, 3},   {1, 24},  {1.7, 24},
               {kInf, 24}, {-kInf, 3}, {kNaN, 3}, {0.1, 3}, {0.25, 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(Rules::fillWidth(AreaBusy::fraction(c.share)), c.width) << c.share;
  }
  // Work without a known share has no width at all, which is not the same as an empty bar.
  EXPECT_EQ(Rules::fillWidth(AreaBusy::unknown()), std::nullopt);
}

TEST(AreaSidebarRulesTest, TheRowValueJoinsTheWorkAndAShownCount) {
  EXPECT_EQ(Rules::value(AreaBusy::unknown(), 3, "3 held"), "In progress, 3 held");
  EXPECT_EQ(Rules::value(std::nullopt, 3, "3 held"), "3 held");
  EXPECT_EQ(Rules::value(AreaBusy::unknown(), std::nullopt, "x"), "In progress");
  // A count that is not shown takes its label with it, so "x" does not appear.
  EXPECT_EQ(Rules::value(std::nullopt, 0, "x"), "");
  EXPECT_EQ(Rules::value(std::nullopt, -1, "x"), "");
  // The count 2 is shown but its label is empty, so no comma is left hanging after the work.
  EXPECT_EQ(Rules::value(AreaBusy::fraction(0.5), 2, ""), "50% done");
  EXPECT_FALSE(Rules::showsCount(0));
  EXPECT_FALSE(Rules::showsCount(std::nullopt));
  EXPECT_TRUE(Rules::showsCount(1));
}

TEST(AreaSidebarRulesTest, OnlyTheFirstNineRowsHaveADigit) {
  // Row indexes start at 0 and digits at 1.
  EXPECT_EQ(Rules::shortcutDigit(0), 1);
  EXPECT_EQ(Rules::shortcutDigit(8), 9);
  EXPECT_EQ(Rules::shortcutDigit(9), std::nullopt);
  EXPECT_EQ(Rules::shortcutDigit(100), std::nullopt);
}

TEST(AreaBusyTest, FractionsEqualByValueAndNeverEqualUnknown) {
  EXPECT_EQ(AreaBusy::fraction(0.5), AreaBusy::fraction(0.5));
  EXPECT_NE(AreaBusy::fraction(0.5), AreaBusy::fraction(0.6));
  EXPECT_NE(AreaBusy::fraction(0), AreaBusy::unknown());
  EXPECT_EQ(AreaBusy::unknown(), AreaBusy::unknown());
  EXPECT_NE(AreaBusy::fraction(kNaN), AreaBusy::fraction(kNaN));  // plain floating equality
}

TEST(TileFrameWatchTest, ReportsTheFirstFrameAndEachChangeButNeverWithoutASpace) {
  TileFrameWatch watch;
  EXPECT_FALSE(watch.take(std::nullopt));
  EXPECT_TRUE(watch.take(TileFrame{16, 8, 40, 32}));
  EXPECT_FALSE(watch.take(TileFrame{16, 8, 40, 32}));
  EXPECT_TRUE(watch.take(TileFrame{16, 63, 40, 32}));
  EXPECT_FALSE(watch.take(std::nullopt));
  // The nullopt before this did not wipe the remembered frame, so the same frame coming back is
  // not a change.
  EXPECT_FALSE(watch.take(TileFrame{16, 63, 40, 32}));
}

TEST(DoneCardTextTest, TheCopiedListIsOneLinePerItemWithNoLineFeedAfterTheLast) {
  EXPECT_EQ(skippedText({}), "");
  EXPECT_EQ(skippedText({{"Helper", "in use"}}), "Helper: in use");
  EXPECT_EQ(skippedText({{"Helper", "in use"}, {"Agent", "not yours: ask root"}}),
            "Helper: in use\nAgent: not yours: ask root");
  // Names and reasons go in as they are, markup and format marks included.
  EXPECT_EQ(skippedLine({"<b>%@</b>", ""}), "<b>%@</b>: ");
}

}  // namespace
}  // namespace crandle::ui
