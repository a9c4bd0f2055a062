/*
 * Checks how leftovers and app rows are turned into suggestion cards: which cards appear, in what
 * order, which apps they hold and what sizes they add up to. Small builders make the app rows, a
 * wrapper passes them to Suggestions::make with a fixed day, and two helpers reduce the cards to
 * kinds and paths that are easy to compare. No files are read and no clock is asked, so the tests
 * share nothing but constants.
 */
#include "RimvaleCore/applist/suggestions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RimvaleCore/tests/app_fixture.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::matchOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const base::Date kToday(1'000'000'000);
// 90 days of 86,400 seconds each.
constexpr double kNinetyDays = 7'776'000;

// The age is in seconds before kToday. Without one the row has no lastSeen at all, and without a
// size the size is unknown, which is not the same as 0.
AppRow app(const std::string& path, const std::string& id, std::optional<std::int64_t> size = {},
           std::optional<double> openedAgo = {}) {
  AppRow row{.identity = appAt(path, id), .size = size};
  if (openedAgo)
    row.lastSeen =
        LastSeen{.kind = LastSeen::Kind::opened, .date = kToday.addingSeconds(-*openedAgo)};
  return row;
}

// Takes the rows first because most tests need nothing else; Suggestions::make wants the leftovers
// first. The callback accepts every app here. The copies test passes one that rejects them all.
std::vector<Suggestion> make(const std::vector<AppRow>& rows,
                             const std::unordered_set<std::string>& running = {},
                             const std::vector<Match>& sure = {},
                             const std::vector<Match>& unsure = {}) {
  return Suggestions::make(
      sure, unsure, rows, [](const AppIdentity&) { return true; }, running, kToday);
}

std::vector<SuggestionKind> kinds(const std::vector<Suggestion>& cards) {
  std::vector<SuggestionKind> out;
  for (const Suggestion& card : cards) out.push_back(card.kind);
  return out;
}

std::vector<std::string> paths(const std::vector<AppRow>& rows) {
  std::vector<std::string> out;
  for (const AppRow& row : rows) out.push_back(row.identity.path.string());
  return out;
}

// Kinds without content give no empty card, and the total of no cards is 0.
TEST(SuggestionsTest, NothingGivesNoCard) {
  EXPECT_THAT(make({}), IsEmpty());
  EXPECT_EQ(Suggestions::tickedSize({}), 0);
}

TEST(SuggestionsTest, SureLeftoversAloneGiveOneCardWithTheirSize) {
  const auto cards = make({}, {},
                          {matchOf("/a", Kind::preferences, Tier::certain, 30),
                           matchOf("/b", Kind::preferences, Tier::certain, 12)});
  EXPECT_THAT(kinds(cards), ElementsAre(SuggestionKind::sureLeftovers));
  // 30 + 12, found both on the card and in the ticked total.
  EXPECT_EQ(cards[0].size, 42);
  EXPECT_EQ(Suggestions::tickedSize(cards), 42);
}

// The ending is compared without regard to case, so Upper.APP counts, but .appx and a name without
// an ending don't. Game.app and Ext.app have the right ending and are left out by their
// identifiers. Each row is old and has a size, so nothing else keeps it off either card.
TEST(SuggestionsTest, OnlyAppBundlesAreSuggested) {
  const auto cards = make({app("/A/Upper.APP", "ex.upper", 5, kNinetyDays),
                           app("/A/Win.appx", "ex.win", 6, kNinetyDays),
                           app("/A/Folder", "ex.folder", 7, kNinetyDays),
                           app("/A/Game.app", "game.steam.1", 8, kNinetyDays),
                           app("/A/Ext.app", "extension.chrome.x", 9, kNinetyDays)});
  ASSERT_THAT(kinds(cards), ElementsAre(SuggestionKind::notOpened, SuggestionKind::largest));
  EXPECT_THAT(paths(cards[0].apps), ElementsAre("/A/Upper.APP"));
  EXPECT_THAT(paths(cards[1].apps), ElementsAre("/A/Upper.APP"));
}

TEST(SuggestionsTest, NotOpenedNeedsNinetyDaysOfTheOpenedCaseAndNoRunningID) {
  // Last seen 180 days ago, twice the limit, so only the kind of the date can keep this row and
  // its copy below off the card.
  AppRow used = app("/A/Used.app", "ex.used");
  used.lastSeen =
      LastSeen{.kind = LastSeen::Kind::used, .date = kToday.addingSeconds(-2 * kNinetyDays)};
  AppRow listed = used;
  listed.identity = appAt("/A/Listed.app", "ex.listed");
  listed.lastSeen->kind = LastSeen::Kind::openedRecently;
  // Exactly ninety days is enough and 89 is not. Running identifiers are matched exactly: "ex.Run"
  // removes its app, while the running "ex.Tool" leaves "ex.tool" on the card.
  const auto cards = make(
      {app("/A/Exact.app", "ex.exact", {}, kNinetyDays),
       app("/A/Recent.app", "ex.recent", {}, 89 * 86'400.0), used, listed,
       app("/A/Tool.app", "ex.tool", {}, kNinetyDays),
       app("/A/Zero.app", "ex.zero", 0, kNinetyDays), app("/A/Run.app", "ex.Run", {}, kNinetyDays)},
      {"ex.Tool", "ex.Run"});
  ASSERT_EQ(cards[0].kind, SuggestionKind::notOpened);
  // Zero.app comes first because a known size, even 0, sorts before an unknown one. The two
  // without a size follow by name.
  EXPECT_THAT(paths(cards[0].apps), ElementsAre("/A/Zero.app", "/A/Exact.app", "/A/Tool.app"));
}

TEST(SuggestionsTest, LargestKeepsFiveByNameAmongEqualSizes) {
  std::vector<AppRow> rows;
  // B stands before A on purpose: both are 50, so only the name can put A first. T with 10 is the
  // sixth by size and falls off.
  const std::pair<std::string, std::int64_t> sized[] = {{"T", 10}, {"B", 50}, {"A", 50},
                                                        {"C", 40}, {"D", 30}, {"E", 20}};
  for (const auto& [name, size] : sized)
    rows.push_back(app("/A/" + name + ".app", "ex." + name, size));
  rows.push_back(app("/A/None.app", "ex.none"));
  const auto cards = make(rows);
  ASSERT_THAT(kinds(cards), ElementsAre(SuggestionKind::largest));
  EXPECT_THAT(paths(cards[0].apps),
              ElementsAre("/A/A.app", "/A/B.app", "/A/C.app", "/A/D.app", "/A/E.app"));
  // 50 + 50 + 40 + 30 + 20. The dropped T and the app without a size add nothing.
  EXPECT_EQ(cards[0].size, 190);
}

TEST(SuggestionsTest, CopiesFindTheNewestByVersionParts) {
  struct Case {
    std::optional<std::string> first, second;
    bool secondIsNewest;
  };
  // Version parts compare as numbers: 2 is below 10, though as text "10.0" would sort first. A
  // missing part counts as zero, so 1.2 equals 1.2.0, and the number in brackets decides between
  // equal versions. On a tie, or with no versions, the first row is the newest.
  const Case cases[] = {{"2.0", "10.0", true},
                        {"1.2", "1.2.0", false},
                        {std::nullopt, std::nullopt, false},
                        {"3.0 (398)", "3.0 (412)", true},
                        {"3.0 (412)", "3.0 (398)", false}};
  for (const Case& c : cases) {
    // The identifiers differ only in case and still make one group of copies.
    AppRow first = app("/A/Tool.app", "ex.Tool", 3), second = app("/B/Tool.app", "ex.tool", 4);
    first.identity.version = c.first;
    second.identity.version = c.second;
    // The callback rejects both apps. That keeps them off the largest card although they have
    // sizes, but not off the copies card.
    const auto cards = Suggestions::make(
        {}, {}, {first, second}, [](const AppIdentity&) { return false; }, {}, kToday);
    ASSERT_THAT(kinds(cards), ElementsAre(SuggestionKind::copies));
    EXPECT_THAT(paths(cards[0].apps), ElementsAre("/A/Tool.app", "/B/Tool.app"));
    EXPECT_EQ(cards[0].size, 7);
    // The copy that is not the newest is the one expected among the older copies.
    const ItemPath older(c.secondIsNewest ? "/A/Tool.app" : "/B/Tool.app");
    EXPECT_EQ(cards[0].olderCopies, std::unordered_set<ItemPath>{older})
        << c.first.value_or("-") << " " << c.second.value_or("-");
  }
}

TEST(SuggestionsTest, CardsComeInKindOrder) {
  // The smallest input that brings out each of the five kinds: one sure and one unsure leftover,
  // and two apps with a shared identifier, the first unopened for ninety days.
  const auto cards = make({app("/A/X.app", "ex.x", 5, kNinetyDays), app("/B/X.app", "ex.x", 1)}, {},
                          {matchOf("/s")}, {matchOf("/u")});
  EXPECT_THAT(kinds(cards), ElementsAre(SuggestionKind::sureLeftovers,
                                        SuggestionKind::otherLeftovers, SuggestionKind::notOpened,
                                        SuggestionKind::largest, SuggestionKind::copies));
  EXPECT_EQ(Suggestions::tickedSize(cards), 100);
}

TEST(SuggestionsTest, SizesStopAtTheLargestValue) {
  // Adding two of these would overflow a signed integer, which is undefined in C++, so the sum has
  // to stop at the limit.
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  const auto cards = make({}, {},
                          {matchOf("/a", Kind::preferences, Tier::certain, kMax),
                           matchOf("/b", Kind::preferences, Tier::certain, kMax)});
  EXPECT_EQ(Suggestions::tickedSize(cards), kMax);
}

}  // namespace
}  // namespace rimvale
