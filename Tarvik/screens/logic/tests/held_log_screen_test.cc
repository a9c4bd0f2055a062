// The Held area's rows (texts, expiry and its colour, the group an action takes) and the Log
// area's rows (how many, their dates and lines).

#include <gtest/gtest.h>

#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/logic/held_screen.h"
#include "Tarvik/screens/logic/log_screen.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Ink;

// Checks the texts and choices of the Held and Log rows against a fixed time, so ages and dates
// come out the same on each run. heldAgo sets an item's date back from that time, and heldRowLook
// turns the item into texts, a colour and an action. Grouping and titles also need the whole held
// list, since they depend on the other items in it. The log tests check which entries are listed
// and how one entry reads.
constexpr double kDay = 86'400;
// Seconds are counted from the start of 2001 in UTC, which makes this June 13, 2024, 19:33:20.
const base::Date kNow(740'000'000);

// A negative number of days gives a date after kNow, as for an item held while the clock was
// ahead.
HeldItem heldAgo(double days) {
  HeldItem item =
      tarvik::testing::heldItemAt("/Users/u/Downloads/a.sh", kNow.addingSeconds(-days * kDay));
  item.title = "a.sh";
  return item;
}

TEST(HeldScreenTest, ExpiryTextAndColourByDaysLeft) {
  struct Case {
    double daysAgo;
    std::string text;
    crandle::ui::TwoTone ink;
  };
  // The count runs down from 30 days: 29.5 left reads as 30, and 31 days ago would be -1 but stops
  // at 0. There is no upper limit, so a date two days ahead reads 32. The colour turns from
  // tertiary to primary between 4 and 3 days left.
  const Case cases[] = {
      {0.5, "Deleted in 30 days", Ink::tertiary()}, {26, "Deleted in 4 days", Ink::tertiary()},
      {27, "Deleted in 3 days", Ink::primary()},    {31, "Deleted in 0 days", Ink::primary()},
      {400, "Deleted in 0 days", Ink::primary()},   {-2, "Deleted in 32 days", Ink::tertiary()},
  };
  for (const Case& each : cases) {
    const HeldRowLook look = heldRowLook(heldAgo(each.daysAgo), kNow, false);
    EXPECT_EQ(look.expiry, each.text) << each.daysAgo;
    EXPECT_EQ(look.expiryInk, each.ink) << each.daysAgo;
  }
  // With keeping on, age no longer matters: even the item past its 30 days gets the quiet colour.
  for (const double days : {0.5, 27.0, 31.0}) {
    const HeldRowLook kept = heldRowLook(heldAgo(days), kNow, true);
    EXPECT_EQ(kept.expiry, "Kept until you delete it");
    EXPECT_EQ(kept.expiryInk, Ink::tertiary());
  }
}

TEST(HeldScreenTest, RowTextsShowTheFolderAndOnlyAFirstReason) {
  HeldItem item = heldAgo(1);
  HeldRowLook look = heldRowLook(item, kNow, false);
  EXPECT_EQ(look.title, "a.sh");
  EXPECT_EQ(look.from, "From /Users/u/Downloads");
  // An item without reasons gives no value, not an empty text.
  EXPECT_EQ(look.why, std::nullopt);

  // The second reason is dropped. In the title the newline becomes a visible backslash and n,
  // while the markup stays as plain characters.
  item.why = {"Shlayer", "Second reason"};
  item.title = "<img src=x>\n";
  look = heldRowLook(item, kNow, false);
  EXPECT_EQ(look.why, "Shlayer");
  EXPECT_EQ(look.title, "<img src=x>\\n") << "an outside name never breaks its line";
}

// A taken place: a file the application holds goes back beside it under another name; one the
// helper holds can go back only to its own place, so the row asks for the place to be cleared.
TEST(HeldScreenTest, ATakenPlaceIsPutBackBesideOnlyWhenTheApplicationHoldsTheFile) {
  struct Case {
    std::optional<bool> helperHeld;
    HeldRowAction action;
    std::string why;
  };
  // An unset helperHeld counts as held by the application. Both texts end with the full path,
  // since the row's title alone doesn't say which place is taken.
  const Case cases[] = {
      {std::nullopt, HeldRowAction::putBackBeside,
       "Something else is in its place now. Put it back beside it under another name. Its "
       "place: /Users/u/Downloads/a.sh"},
      {true, HeldRowAction::putBack,
       "Something else is in its place now. Move it away, then put this back. Its place: "
       "/Users/u/Downloads/a.sh"},
  };
  for (const Case& each : cases) {
    HeldItem item = heldAgo(1);
    item.helperHeld = each.helperHeld;
    const HeldRowLook look = heldRowLook(item, kNow, false, HeldIssue::placeTaken);
    EXPECT_EQ(look.action, each.action) << each.helperHeld.has_value();
    EXPECT_EQ(look.why, each.why);
  }
}

TEST(HeldScreenTest, TheGroupOfARowIsEveryFileHeldWithItInListOrder) {
  HeldItem a = heldAgo(1), b = heldAgo(1), c = heldAgo(1);
  // Each item starts in a group of its own, so b joins a while c stays alone.
  b.group = a.group;
  const std::vector<HeldItem> held{a, c, b};
  // Asked for with b, the group still starts with a: the order comes from the held list, not from
  // the row that was acted on.
  EXPECT_EQ(heldGroupOf(held, b), (std::vector<HeldItem>{a, b}));
  EXPECT_EQ(heldGroupOf(held, c), std::vector<HeldItem>{c});
}

TEST(HeldScreenTest, TheFilesOfOneItemAreToldApartByName) {
  HeldItem plist = tarvik::testing::heldItemAt("/Users/u/Library/LaunchAgents/a.plist", kNow);
  HeldItem script = tarvik::testing::heldItemAt("/Users/u/Library/Helper/run.sh", kNow);
  HeldItem alone = tarvik::testing::heldItemAt("/Users/u/Downloads/b.dmg", kNow);
  plist.title = script.title = "Helper\n";
  // The file name is added when another item in the same group has the same title. All three share
  // a group, but the third has its own title and so stays without a suffix.
  script.group = alone.group = plist.group;
  alone.title = "b.dmg";  // held with them, under a title of its own
  const std::vector<HeldItem> held{plist, script, alone};
  EXPECT_EQ(heldRowTitle(plist, held), "Helper\\n (a.plist)");
  EXPECT_EQ(heldRowTitle(script, held), "Helper\\n (run.sh)");
  EXPECT_EQ(heldRowTitle(alone, held), "b.dmg");
  EXPECT_EQ(heldRowTitle(plist, {plist}), "Helper\\n") << "alone in its group now";
}

TEST(LogScreenTest, ListsTheNewest300) {
  std::vector<LogEntry> log;
  // Each entry is a second older than the one before, so the list is already newest first.
  for (int i = 0; i < 1000; ++i)
    log.push_back(LogEntry::make(LogEntry::Kind::held, kNow.addingSeconds(-i), "f", 1));
  // The span points into log, so log has to stay alive and unchanged while shown is used.
  const std::span<const LogEntry> shown = shownLogEntries(log);
  ASSERT_EQ(shown.size(), 300u);
  EXPECT_EQ(shown.front(), log.front());
  EXPECT_EQ(shown.back(), log[299]);
  // A shorter log is listed whole. The temporary vector lives until the end of this statement,
  // long enough for its size to be read.
  EXPECT_EQ(shownLogEntries(std::vector<LogEntry>(log.begin(), log.begin() + 2)).size(), 2u);
}

TEST(LogScreenTest, RowsReadTheirDateAndLine) {
  // The row prints a local time, so without this the expected hour would depend on the machine's
  // time zone.
  testing::useUtc();
  // 2024-06-15 11:47 UTC.
  const base::Date morning(740'144'820);
  const LogRowLook skipped =
      logRowLook(LogEntry::make(LogEntry::Kind::watchSkipped, morning, "", 812));
  // A narrow no-break space stands before AM; an ordinary space would not match.
  EXPECT_EQ(skipped.date,
            "Jun 15, 2024, 11:47\u202f"
            "AM");
  EXPECT_EQ(skipped.line,
            "812 new files arrived at once. Tarvik checked the first 500. A Quick Scan checks the "
            "rest.");
  const LogRowLook held =
      logRowLook(LogEntry::make(LogEntry::Kind::held, morning, "evil\u202Egnp.sh", 1));
  // The right-to-left override comes out as its written code, so the name can't be displayed in a
  // misleading order.
  EXPECT_NE(held.line.find("evil\\u202Egnp.sh"), std::string::npos) << held.line;
}

}  // namespace
}  // namespace tarvik::screens
