/*
 * Checks the byte total of an app's findings and the time-limited measurement that yields it. The
 * total tests pass hand-made matches through findingsOf, so nesting, tiers and overflow can be set
 * exactly. The measure tests hand over a finder: first a real matcher, whose total must agree with
 * a direct walk, then StuckFinder, which returns only once its late callback says true. With that
 * finder, a limit or a stop request must end the measurement without a value.
 */
#include "RimvaleCore/applist/app_totals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "RimvaleCore/tests/matcher_fixture.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::matchOf;

// The bundle kind makes the match act as a container in these tests; a match of the caches kind
// contains nothing.
Match folderMatch(const std::string& path, std::int64_t size, Tier tier = Tier::certain) {
  Match match = matchOf(path, Kind::bundle, tier, size);
  return match;
}

// The refused path is present in each case and must add nothing, as the case without matches shows
// with its total of 0.
Findings findingsOf(std::vector<Match> matches) {
  return Findings{.app = test_doubles::exApp(),
                  .matches = std::move(matches),
                  .refused = {ItemPath("/refused")},
                  .unreadable = {}};
}

TEST(AppTotalsTest, CountsEachByteOnceThroughTheOuterFolder) {
  struct Case {
    const char* what;
    std::vector<Match> matches;
    std::int64_t total;
  };
  // Containment goes by whole path components: /a/bc is not inside /a/b, so 10 plus the default
  // 100 gives 110. A kept folder neither counts nor hides what is below it, which leaves 3 and not
  // 1000. The root covers a match listed before it too, so the order of matches does not matter.
  const Case cases[] = {
      {"nothing", {}, 0},
      {"kept and info only",
       {matchOf("/a", Kind::preferences, Tier::kept, 5),
        matchOf("/b", Kind::preferences, Tier::info, 7)},
       0},
      {"a file inside a folder",
       {folderMatch("/L/Caches/ex.tool", 100),
        matchOf("/L/Caches/ex.tool/db", Kind::caches, Tier::certain, 40)},
       100},
      {"a sibling with a longer name", {folderMatch("/a/b", 10), matchOf("/a/bc")}, 110},
      {"only folders contain",
       {matchOf("/a/b", Kind::caches, Tier::likely, 10), matchOf("/a/b/c")},
       110},
      {"a kept folder contains nothing",
       {folderMatch("/a", 1000, Tier::kept), matchOf("/a/b", Kind::caches, Tier::certain, 3)},
       3},
      {"the root contains every other",
       {matchOf("/x"), folderMatch("/", 9), folderMatch("/y", 4)},
       9},
  };
  for (const Case& c : cases) EXPECT_EQ(AppTotals::total(findingsOf(c.matches)), c.total) << c.what;
}

TEST(AppTotalsTest, TotalStopsAtTheLargestValue) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // Adding the second value would overflow a signed 64-bit sum, so the total has to stop at kMax.
  EXPECT_EQ(AppTotals::total(findingsOf({matchOf("/a", Kind::caches, Tier::certain, kMax),
                                         matchOf("/b", Kind::caches, Tier::certain, kMax)})),
            kMax);
}

TEST(AppTotalsTest, MeasureGivesTheTotalOfTheMatchersFindings) {
  test_doubles::MatcherMac mac;
  mac.fs->file(mac.user("Preferences/com.example.app.plist"), std::string(300, 'x'));
  mac.fs->file(mac.user("Caches/com.example.app/db"), std::string(50, 'x'));
  const std::int64_t expected = AppTotals::total(mac.walk());
  // More than 300 means that the preferences file alone was not the whole find, so the equality
  // below compares a real sum.
  ASSERT_GT(expected, 300);
  EXPECT_EQ(AppTotals::measure(mac.app, mac.matcher(), 10.0), expected);
}

// Answers only once the walk is late, as a walk stuck on a slow disk does.
struct StuckFinder {
  // Held by shared pointer so that copies of the finder set the same flag, and so that the const
  // related() can write it.
  std::shared_ptr<std::atomic<bool>> sawLate = std::make_shared<std::atomic<bool>>(false);

  Findings related(const AppIdentity& app, const std::set<std::string>&,
                   const std::function<bool()>& late) const {
    while (!late()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    *sawLate = true;
    // This match would give a total if a late answer were used, so nullopt from measure shows that
    // it was dropped.
    return Findings{.app = app, .matches = {matchOf("/late")}, .refused = {}, .unreadable = {}};
  }
};

TEST(AppTotalsTest, MeasurePastItsLimitGivesNothingAndTheWalkSeesLate) {
  const StuckFinder finder;
  EXPECT_EQ(AppTotals::measure(test_doubles::exApp(), finder, 0.1), std::nullopt);
  // measure may return before the walk has noticed that it is late, so the flag is polled, with a
  // bound on the number of tries.
  for (int i = 0; i < 5000 && !*finder.sawLate; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(*finder.sawLate);
}

TEST(AppTotalsTest, CancelledMeasureGivesNothing) {
  std::stop_source stop;
  // Stopped before the measurement begins, so the stop request and not the limit of 10.0 ends it.
  stop.request_stop();
  EXPECT_EQ(AppTotals::measure(test_doubles::exApp(), StuckFinder{}, 10.0, stop.get_token()),
            std::nullopt);
}

}  // namespace
}  // namespace rimvale
