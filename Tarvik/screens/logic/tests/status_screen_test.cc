// The status screen's hero, last scan, new this week, check rows and notification line.

#include "Tarvik/screens/logic/status_screen.h"

#include <gtest/gtest.h>

#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::StateFace;

// A list of `look` suspicious, `unusual` unusual, `yours` yours and `normal` normal entries.
StartupList listOf(int look, int unusual, int yours, int normal) {
  StartupList list{};
  auto add = [&list](int count, Level level) {
    for (int i = 0; i < count; ++i) {
      // The number in the path is the list's size before the entry is added, so paths stay
      // distinct across levels: `listOf(3, 2, 5, 30)` makes a0 to a39.
      const std::string path =
          "/Users/u/Library/LaunchAgents/a" + std::to_string(list.entries.size()) + ".plist";
      list.entries.push_back(testing::entryAt(level, tarvik::testing::agent(path)));
    }
  };
  add(look, Level::suspicious);
  add(unusual, Level::unusual);
  add(yours, Level::yours);
  add(normal, Level::normal);
  return list;
}

TEST(StatusScreenTest, HeroWordsByCount) {
  // The hero counts the 3 suspicious entries, while its line counts the whole list: 3 + 2 + 5 + 30
  // = 40. Unusual and trusted entries get sentences of their own and don't add to the big number.
  const HeroLook three = heroLook(listOf(3, 2, 5, 30));
  EXPECT_EQ(three.count, 3);
  EXPECT_EQ(three.title, "things need a look");
  EXPECT_EQ(three.line,
            "Tarvik checked 40 startup items and moved nothing. It also lists 2 unusual ones. "
            "You trust 5 of them.");
  EXPECT_EQ(three.review, "Review 3");
  EXPECT_EQ(three.accessibleName, "3 things need a look");

  // One entry needs the singular in both words, "thing needs", not just in the noun.
  const HeroLook one = heroLook(listOf(1, 0, 0, 0));
  EXPECT_EQ(one.title, "thing needs a look");
  EXPECT_EQ(one.review, "Review 1");

  // With nothing to look at there is no review button text, and the accessible name drops the
  // leading 0. The sentence on unusual entries goes too, since there are none; 4 + 2 gives the 6
  // items checked.
  const HeroLook none = heroLook(listOf(0, 0, 4, 2));
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.title, "Nothing needs a look");
  EXPECT_EQ(none.accessibleName, "Nothing needs a look");
  EXPECT_EQ(none.review, std::nullopt);
  EXPECT_EQ(none.line, "Tarvik checked 6 startup items and moved nothing. You trust 4 of them.");

  // An empty list keeps the first sentence with a 0 and leaves out both optional ones.
  EXPECT_EQ(heroLook(StartupList{}).line, "Tarvik checked 0 startup items and moved nothing.");
}

TEST(StatusScreenTest, FigureRoundsHalvesAwayFromZero) {
  // The value 2.5 tells this rounding from rounding halves to even, which would give 2. The -0.5
  // case fixes the direction below zero: away from it, to -1. With 2.4999 the figure must still be
  // 2, so it doesn't step up early.
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {0.49, "0"}, {0.5, "1"}, {2.5, "3"}, {2.4999, "2"}, {-0.5, "-1"}, {3, "3"}};
  for (const auto& [shown, text] : cases) EXPECT_EQ(heroFigureText(shown), text) << shown;
}

ScanArea statusArea(ScanArea::Kind kind) { return ScanArea{kind, {}}; }

// Areas and places are parallel lists: entry i of one belongs to entry i of the other. Place i
// reports i files checked, which tells the places apart although they all share one kind of area.
LastScan scanOf(ScanPlan plan, base::Date at, std::size_t places) {
  LastScan last{.plan = std::move(plan), .at = at, .matched = 0, .areas = {}, .places = {}};
  for (std::size_t i = 0; i < places; ++i) {
    last.areas.push_back(statusArea(ScanArea::Kind::downloads));
    last.places.push_back(ScanReport::Place::checked(static_cast<std::int64_t>(i)));
  }
  return last;
}

TEST(StatusScreenTest, LastRoundWithoutScan) {
  // Without a scan the look still offers a plan, the quick one, so its button has something to
  // start. Passing false as the last argument leaves `canScan` true; the next test passes true and
  // expects the reverse.
  const LastRoundLook look = lastRoundLook(std::nullopt, base::Date(1000), false);
  EXPECT_EQ(look.when, "No scan since Tarvik opened.");
  EXPECT_EQ(look.button, "Quick Scan");
  EXPECT_EQ(look.plan, ScanPlan::quick());
  EXPECT_TRUE(look.canScan);
  EXPECT_TRUE(look.places.empty());
  EXPECT_EQ(look.old, std::nullopt);
}

TEST(StatusScreenTest, LastRoundAgeByPlan) {
  testing::useUtc();
  const base::Date at(800'000'000);
  struct Case {
    ScanPlan plan;
    double age;
    std::optional<std::string> old;
  };
  // A quick scan turns old after one day and a full one after a week. The day's limit is
  // exclusive: at 86,400 seconds there is no remark, at 86,401 there is. Three days is fine for a
  // full scan, though it would be old for a quick one.
  const Case cases[] = {
      {ScanPlan::quick(), 86'400, std::nullopt},
      {ScanPlan::quick(), 86'401, "Over a day old. Files may have changed since."},
      {ScanPlan::full(), 3 * 86'400, std::nullopt},
      {ScanPlan::full(), 8 * 86'400, "Over a week old. Files may have changed since."},
  };
  for (const Case& c : cases) {
    // The present time is passed in rather than read from the clock, so the age is exact to the
    // second.
    const LastRoundLook look = lastRoundLook(scanOf(c.plan, at, 1), at.addingSeconds(c.age), true);
    EXPECT_EQ(look.old, c.old) << c.age;
    EXPECT_EQ(look.button, "Scan Again");
    // Scanning again repeats the plan of the last scan, so a full scan isn't quietly followed by a
    // quick one.
    EXPECT_EQ(look.plan, c.plan);
    EXPECT_FALSE(look.canScan);
    EXPECT_EQ(look.when.rfind(c.plan.title() + ", ", 0), 0u) << look.when;
  }
}

TEST(StatusScreenTest, LastRoundShownPlacesAndMore) {
  // Up to five places are all shown. With six, four are shown and the last line goes to the rest,
  // 6 - 4 = 2; with eight it is 8 - 4 = 4. So "and 1 more" doesn't come up: a fifth place takes
  // that line itself.
  const std::tuple<std::size_t, std::size_t, std::optional<std::string>> cases[] = {
      {0, 0, std::nullopt}, {5, 5, std::nullopt}, {6, 4, "and 2 more"}, {8, 4, "and 4 more"}};
  for (const auto& [count, shown, more] : cases) {
    const LastRoundLook look =
        lastRoundLook(scanOf(ScanPlan::quick(), base::Date(0), count), base::Date(1), false);
    EXPECT_EQ(look.places.size(), shown) << count;
    EXPECT_EQ(look.more, more) << count;
  }
  // Three places but two areas: rows are made just for the pairs, so the place without an area is
  // dropped and the shorter list sets the count.
  LastScan uneven = scanOf(ScanPlan::quick(), base::Date(0), 3);
  uneven.areas.pop_back();
  EXPECT_EQ(lastRoundLook(uneven, base::Date(1), false).places.size(), 2u);
}

TEST(StatusScreenTest, PlaceFacesAndTexts) {
  // Starts with no places and fills both lists by hand, so that five different areas stand beside
  // five different outcomes in the same order.
  LastScan last = scanOf(ScanPlan::full(), base::Date(0), 0);
  last.areas = {statusArea(ScanArea::Kind::downloads), statusArea(ScanArea::Kind::desktop),
                statusArea(ScanArea::Kind::launch), statusArea(ScanArea::Kind::apps),
                statusArea(ScanArea::Kind::home)};
  // A stopped place shares the waiting face and differs only in its text. A found place carries
  // its number in the face as well, here 2. In `unread(8, 2, 0)` the 8 files checked are still
  // reported beside the 2 folders that couldn't be opened.
  last.places = {ScanReport::Place::checked(12), ScanReport::Place::found(2),
                 ScanReport::Place::waiting(), ScanReport::Place::stopped(),
                 ScanReport::Place::unread(8, 2, 0)};
  const LastRoundLook look = lastRoundLook(last, base::Date(1), false);
  // The loop below indexes five rows, so a wrong size has to end the test here.
  ASSERT_EQ(look.places.size(), 5u);
  const std::tuple<const char*, StateFace, const char*> expected[] = {
      {"Downloads", StateFace::done(), "12 checked"},
      {"Desktop", StateFace::found(2), "2 match a rule"},
      {"Launch agents and daemons", StateFace::waiting(), "Waiting"},
      {"Apps", StateFace::waiting(), "Stopped"},
      {"Home folder", StateFace::off(), "8 checked, couldn't open 2 folders"},
  };
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& [name, face, state] = expected[i];
    EXPECT_EQ(look.places[i].name, name);
    EXPECT_EQ(look.places[i].face, face) << i;
    EXPECT_EQ(look.places[i].state, state);
  }
}

StartupList weekOf(int count) {
  StartupList list{};
  // The list carries its own present time, so the week is measured from a fixed moment and the
  // result doesn't depend on the day the test runs.
  list.now = base::Date(900'000'000);
  for (int i = 0; i < count; ++i) {
    StartupItem item =
        tarvik::testing::agent("/Users/u/Library/LaunchAgents/w" + std::to_string(i) + ".plist");
    // Items go back in steps of 1000 seconds: w0 was added 1000 seconds ago, w5 6000 seconds ago.
    // All are well inside the week, and w0 is the newest.
    item.added = list.now.addingSeconds(-1000.0 * (i + 1));
    list.entries.push_back(testing::entryAt(Level::normal, std::move(item)));
  }
  StartupItem old = tarvik::testing::agent("/Users/u/Library/LaunchAgents/old.plist");
  // This item is exactly one week old and marks the limit, which is exclusive: it's in every list
  // made here, yet `weekOf(0)` must give no rows.
  old.added = list.now.addingSeconds(-StartupList::kWeek);
  list.entries.push_back(testing::entryAt(Level::normal, std::move(old)));
  return list;
}

TEST(StatusScreenTest, WeekRowsAndFooter) {
  EXPECT_EQ(weekLook(weekOf(0)).rows.size(), 0u);
  EXPECT_EQ(weekLook(weekOf(0)).footer, std::nullopt);
  const WeekLook five = weekLook(weekOf(5));
  EXPECT_EQ(five.rows.size(), 5u);
  EXPECT_EQ(five.footer, "5 things were set to start by themselves this week.");
  EXPECT_EQ(weekLook(weekOf(1)).footer, "1 thing was set to start by itself this week.");
  // Five rows are the most shown. With a sixth item the footer changes from a plain total to "5 of
  // 6", so the reader learns that one is missing from the rows.
  const WeekLook six = weekLook(weekOf(6));
  ASSERT_EQ(six.rows.size(), 5u);
  EXPECT_EQ(six.footer, "Showing 5 of 6 set to start by themselves this week.");
  EXPECT_EQ(six.rows.front().item.path.string(), "/Users/u/Library/LaunchAgents/w0.plist");
}

TEST(StatusScreenTest, CheckRows) {
  using Kind = SystemCheck::Kind;
  using State = SystemCheck::State;
  // Which state is bad depends on the check: the firewall is a danger when off, remote login when
  // on. Only those two rows offer the settings button. A state that couldn't be read gets the
  // tertiary dot, and the malware list keeps the accent dot even when marked off.
  struct Case {
    SystemCheck check;
    CheckDot dot;
    const char* title;
    const char* shortState;
    std::optional<std::string> line;
    bool button;
  };
  // The checks' details are spelled out: g++ 12's optimizer takes a defaulted optional member
  // of this table for an uninitialized one.
  const Case cases[] = {
      {{Kind::firewall, State::off, std::nullopt},
       CheckDot::danger,
       "Firewall",
       "Off",
       "Off. Turn it on when you use public Wi-Fi.",
       true},
      {{Kind::firewall, State::on, std::nullopt},
       CheckDot::accent,
       "Firewall",
       "On",
       std::nullopt,
       false},
      {{Kind::remoteLogin, State::on, std::nullopt},
       CheckDot::danger,
       "Remote Login",
       "On",
       "On. Others can sign in to this Mac over the network.",
       true},
      {{Kind::remoteLogin, State::off, std::nullopt},
       CheckDot::accent,
       "Remote Login",
       "Off",
       std::nullopt,
       false},
      {{Kind::fileVault, State::unknown, std::nullopt},
       CheckDot::tertiary,
       "FileVault",
       "Unknown",
       "Tarvik couldn't read this.",
       false},
      {{Kind::malwareList, State::off, "5287, 2026-02-03"},
       CheckDot::accent,
       "Apple's malware list",
       "5287, Feb 3, 2026",
       std::nullopt,
       false},
      {{Kind::malwareList, State::on, "5287,2026-13-45, 2026-02-30,,"},
       CheckDot::accent,
       "Apple's malware list",
       "5287, 2026-13-45, 2026-02-30",
       std::nullopt,
       false},
      {{Kind::macOS, State::on, "14.5.1"},
       CheckDot::accent,
       "macOS",
       "14.5.1",
       std::nullopt,
       false},
      {{Kind::macOS, State::on, std::nullopt}, CheckDot::accent, "macOS", "", std::nullopt, false},
  };
  for (const Case& c : cases) {
    // Details are split at commas and each real date is written out, so 2026-02-03 becomes "Feb 3,
    // 2026". A piece that looks like a date but isn't one, such as month 13 or February 30, stays
    // as it is, and empty pieces are dropped. A missing detail gives an empty short state.
    const CheckRowLook look = checkRowLook(c.check);
    EXPECT_EQ(look.dot, c.dot) << c.title;
    EXPECT_EQ(look.title, c.title);
    EXPECT_EQ(look.shortState, c.shortState);
    EXPECT_EQ(look.line, c.line) << c.title;
    EXPECT_EQ(look.openSettings, c.button) << c.title;
  }
}

TEST(StatusScreenTest, CheckTextsOfTheMacShowControlCharactersEscaped) {
  using Kind = SystemCheck::Kind;
  using State = SystemCheck::State;
  const CheckRowLook look = checkRowLook({Kind::macOS, State::unknown, std::nullopt});
  EXPECT_EQ(look.line, "Tarvik couldn't read this.");
  EXPECT_EQ(checkRowLook({Kind::macOS, State::on, "14\n\u202E5"}).shortState, "14\\n\\u202E5");
}

TEST(StatusScreenTest, NotifyLineStates) {
  using Notify = FirstRun::Notify;
  const std::string off =
      "This desktop shows no notifications. New startup items and files that match a rule show "
      "only in this window.";
  const std::string failed =
      "macOS answered Tarvik's request for notifications with an error. New startup items and "
      "files that match a rule show only in this window.";
  // The answer comes before the error flag: refused gives the "no notifications" line and allowed
  // gives none, whether or not a request failed. The flag counts only when there is no answer yet,
  // and "not asked" and no value at all then act alike.
  const std::tuple<std::optional<Notify>, bool, std::optional<std::string>> cases[] = {
      {Notify::refused, false, off},           {Notify::refused, true, off},
      {Notify::allowed, true, std::nullopt},   {Notify::allowed, false, std::nullopt},
      {Notify::notAsked, true, failed},        {std::nullopt, true, failed},
      {Notify::notAsked, false, std::nullopt}, {std::nullopt, false, std::nullopt},
  };
  for (const auto& [notify, isFailed, line] : cases) {
    EXPECT_EQ(notifyLine(notify, isFailed), line);
    // The yes-or-no form must agree with the text in all eight cases, so a problem is reported
    // exactly when there is a line to explain it.
    EXPECT_EQ(notifyProblem(notify, isFailed), line.has_value());
  }
}

// With a feed the line names its host; a build without one never tried, so the line gives
// the day of its rules and says that it fetches none.
TEST(StatusScreenTest, RulesAgeLineNamesTheFeedOrTheRulesDay) {
  testing::useUtc();
  RulePack pack;
  pack.date = "2026-02-01";
  // With a feed, the pack's own date isn't in the line; without one, the same pack's date is
  // written out.
  EXPECT_EQ(rulesAgeLine("rules.example.org", pack),
            "Tarvik hasn't reached rules.example.org for new rules in over 30 days.");
  EXPECT_EQ(rulesAgeLine("", pack),
            "These rules are from Feb 1, 2026. This copy of Tarvik fetches no new ones.");
  // With neither a feed nor a pack there is no date to give, so the general sentence stands in.
  EXPECT_EQ(rulesAgeLine("", std::nullopt), Words::rulesNoFeed());
}

}  // namespace
}  // namespace tarvik::screens
