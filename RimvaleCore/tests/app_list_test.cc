/*
 * Checks how AppList filters, sorts, searches, ticks and totals its rows. The helpers place each
 * row at "/Applications/<name>.app", so pathOf(name) is the key with which a test ticks a row,
 * sizes it or marks it as running. Lists are built with the fixed time kNow, so an age given in
 * seconds is exact and does not depend on the clock. Most checks set one filter or order and then
 * compare the names of visible(), while others count refreshes() to show when the list was worked
 * out again.
 */
#include "RimvaleCore/applist/app_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "RimvaleCore/tests/app_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using GroupKind = AppList::Group::Kind;

const base::Date kNow(1'000'000'000);

// Without an identifier the row gets "ex." and its name, which the search test relies on. Two rows
// with the same name share a path, which the setSize test relies on.
AppRow row(const std::string& name, const std::string& id = "",
           std::optional<std::int64_t> size = std::nullopt) {
  return AppRow{.identity = appAt("/Applications/" + name + ".app", id.empty() ? "ex." + name : id),
                .size = size};
}

// Marks the row through the signature's flag only; its source stays `other`.
AppRow appleRow(const std::string& name) {
  AppRow apple = row(name);
  apple.identity.signature.isApple = true;
  return apple;
}

AppRow extensionRow(const std::string& name) {
  AppRow extension = row(name, "extension.chrome." + name);
  extension.identity.source = AppSource::browserExtension;
  return extension;
}

// Dates the row back from kNow, so a larger number of seconds means longer ago.
AppRow openedAgo(AppRow app, double seconds, LastSeen::Kind kind = LastSeen::Kind::opened) {
  app.lastSeen = LastSeen{.kind = kind, .date = kNow.addingSeconds(-seconds)};
  return app;
}

std::vector<std::string> names(const std::vector<AppRow>& rows) {
  std::vector<std::string> out;
  for (const AppRow& r : rows) out.push_back(r.identity.name);
  return out;
}

ItemPath pathOf(const std::string& name) { return ItemPath("/Applications/" + name + ".app"); }

// Ninety days in seconds: 90 * 86,400.
constexpr double kLate = 7'776'000;

TEST(AppListTest, NewListHasTheDefaults) {
  const AppList list({row("b"), row("a")}, kNow);
  EXPECT_EQ(list.sort(), AppList::Sort::name);
  EXPECT_EQ(list.group(), AppList::Group::of(GroupKind::all));
  EXPECT_EQ(list.search(), "");
  EXPECT_FALSE(list.showApple());
  EXPECT_THAT(list.ignored(), IsEmpty());
  EXPECT_THAT(list.open(), IsEmpty());
  EXPECT_THAT(list.ticked(), IsEmpty());
  // The rows went in as b, a; the ticks hold them in the order shown, which is by name.
  EXPECT_THAT(list.ticks.rows(), ElementsAre(pathOf("a"), pathOf("b")));
}

TEST(AppListTest, SortRawTextsAreTheCaseNames) {
  EXPECT_EQ(base::caseNamed<AppList::Sort>("lastOpened"), AppList::Sort::lastOpened);
  EXPECT_EQ(base::caseNamed<AppList::Sort>("Name"), std::nullopt);
}

// Hiding Apple rows takes Mail out of visible(), even in the group of ticked rows, but does not
// untick it: tickedRows() still returns it.
TEST(AppListTest, HiddenAppleRowsStillCountWhenTicked) {
  AppList list({appleRow("Mail"), row("Tool", "", 5)}, kNow);
  list.setShowApple(true);
  list.toggleTick(pathOf("Mail"));
  list.setShowApple(false);
  list.setGroup(AppList::Group::of(GroupKind::ticked));
  EXPECT_THAT(names(list.visible()), IsEmpty());
  EXPECT_THAT(list.makers(), IsEmpty());
  EXPECT_THAT(list.sources(), ElementsAre(AppSource::other));
  EXPECT_THAT(names(list.tickedRows()), ElementsAre("Mail"));

  AppRow source = row("System");
  // The source alone is enough to hide a row as Apple's; the signature's flag is not set here.
  source.identity.source = AppSource::apple;
  AppList other({source}, kNow);
  EXPECT_THAT(other.visible(), IsEmpty());
}

// The entries are compared as given with the lower-cased identifier, so "My.Sample.App" hides
// nothing. Callers must lower-case them first.
TEST(AppListTest, IgnoredHoldsLowerCaseBundleIDs) {
  AppList list({row("Sample", "My.Sample.App")}, kNow);
  list.setIgnored({"My.Sample.App"});
  EXPECT_THAT(names(list.visible()), ElementsAre("Sample"));
  list.setIgnored({"my.sample.app"});
  EXPECT_THAT(list.visible(), IsEmpty());
}

TEST(AppListTest, BrowserExtensionsShowOnlyUnderTheirSourceAndTicked) {
  // Ext was opened long enough ago to count as late, so its absence from notOpenedLately below
  // comes from its source and not from its date.
  AppList list({openedAgo(extensionRow("Ext"), kLate), row("Tool")}, kNow);
  list.ticks.toggle(pathOf("Tool"));
  const std::pair<AppList::Group, bool> cases[] = {
      {AppList::Group::of(GroupKind::all), false},
      {AppList::Group::of(GroupKind::notOpenedLately), false},
      {AppList::Group::of(GroupKind::copies), false},
      {AppList::Group::ofMaker(""), false},
      {AppList::Group::ofSource(AppSource::browserExtension), true},
  };
  for (const auto& [group, shown] : cases) {
    list.setGroup(group);
    EXPECT_EQ(std::ranges::count(names(list.visible()), "Ext"), shown ? 1 : 0);
  }
  list.toggleTick(pathOf("Ext"));
  list.setGroup(AppList::Group::of(GroupKind::ticked));
  EXPECT_THAT(names(list.visible()), ::testing::Contains("Ext"));
  EXPECT_EQ(list.lateCount(), 1u);
  EXPECT_THAT(list.sources(), ElementsAre(AppSource::browserExtension, AppSource::other));
}

// Late sits exactly on the limit and Recent one second short of it. Listed and Used are older
// still, but their dates are not of kind `opened`. Running has size 100, so a total of 7 also
// proves that it was left out of the sum.
TEST(AppListTest, LateMeansOpenedNinetyDaysAgoOrMoreAndNotRunning) {
  AppRow sized = openedAgo(row("Late", "", 7), kLate);
  AppList list({sized, openedAgo(row("Recent"), kLate - 1),
                openedAgo(row("Listed"), 2 * kLate, LastSeen::Kind::openedRecently),
                openedAgo(row("Used"), 2 * kLate, LastSeen::Kind::used),
                openedAgo(row("Running", "", 100), 2 * kLate)},
               kNow);
  list.setOpen({pathOf("Running")});
  list.setGroup(AppList::Group::of(GroupKind::notOpenedLately));
  EXPECT_THAT(names(list.visible()), ElementsAre("Late"));
  EXPECT_EQ(list.lateCount(), 1u);
  EXPECT_EQ(list.lateTotal(), 7);
}

TEST(AppListTest, CopiesShareABundleIDInAnyCase) {
  AppList list({row("One", "my.sample.app"), row("Two", "MY.SAMPLE.APP"), row("Single")}, kNow);
  list.setGroup(AppList::Group::of(GroupKind::copies));
  EXPECT_THAT(names(list.visible()), ElementsAre("One", "Two"));
}

// "  Foo " is trimmed and lower-cased to "foo", and a blank query shows every row. "harbor"
// matches the signer, "teamx" the team, and "EX.FOO" the identifier "ex.foobar".
TEST(AppListTest, SearchTrimsLowercasesAndLooksAtMakersAndTeams) {
  AppRow signedRow = row("Other");
  signedRow.identity.signature.signer = "Developer ID Application: Harbor Soft (TEAMX)";
  signedRow.identity.signature.teamID = "TEAMX";
  AppList list({row("foobar"), signedRow}, kNow);
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"  Foo ", {"foobar"}}, {"   ", {"foobar", "Other"}}, {"harbor", {"Other"}},
      {"teamx", {"Other"}},   {"EX.FOO", {"foobar"}},       {"zzz", {}},
  };
  for (const auto& [query, expected] : cases) {
    list.setSearch(query);
    EXPECT_EQ(names(list.visible()), expected) << query;
  }
}

TEST(AppListTest, SortOrders) {
  AppList list({row("file10"), row("file2")}, kNow);
  // Digits within names compare as numbers, so 2 comes before 10; plain text order would put
  // "file10" first.
  EXPECT_THAT(names(list.visible()), ElementsAre("file2", "file10"));

  AppList sized(
      {row("ten", "", 10), row("none"), row("zero", "", 0), row("b", "", 3), row("B", "", 3)},
      kNow);
  sized.setSort(AppList::Sort::size);
  // Largest first, with the tie at 3 settled by name. A measured size of 0 still comes ahead of a
  // row that has no size yet.
  EXPECT_THAT(names(sized.visible()), ElementsAre("ten", "B", "b", "zero", "none"));

  AppList opened({openedAgo(row("old"), 100), row("never"), openedAgo(row("new"), 1),
                  openedAgo(row("zRun"), 5), openedAgo(row("aRun"), 500)},
                 kNow);
  opened.setOpen({pathOf("zRun"), pathOf("aRun")});
  opened.setSort(AppList::Sort::lastOpened);
  // Running apps lead, ordered by name and not by date: aRun was opened 500 seconds ago and zRun
  // only 5. The others follow with the newest first, and a row without a date comes last.
  EXPECT_THAT(names(opened.visible()), ElementsAre("aRun", "zRun", "new", "old", "never"));
}

TEST(AppListTest, ReplaceKeepsMeasuredValuesAndDropsTicksOfGoneRows) {
  AppList list({openedAgo(row("a", "", 5), 10), row("b")}, kNow);
  list.toggleTick(pathOf("b"));
  list.toggleTick(pathOf("a"));
  // The new "a" arrives without a size or a date and takes both over from the old row at its path.
  // The tick on "b" goes with its row, and the current row stays "a".
  list.replace({row("a"), row("c", "", 1)});
  EXPECT_EQ(list.rows()[0].size, 5);
  EXPECT_TRUE(list.rows()[0].lastSeen.has_value());
  EXPECT_THAT(list.ticked(), ::testing::UnorderedElementsAre(pathOf("a")));
  EXPECT_EQ(list.ticks.current(), pathOf("a"));
}

// Both rows have the same path, and only the first takes the size. A path that no row has changes
// nothing and costs no refresh.
TEST(AppListTest, SetSizeChangesTheFirstRowOfAPathOnly) {
  AppList list({row("a"), row("a", "ex.second")}, kNow);
  const std::size_t before = list.refreshes();
  list.setSize(9, pathOf("missing"));
  EXPECT_EQ(list.refreshes(), before);
  list.setSize(9, pathOf("a"));
  EXPECT_EQ(list.rows()[0].size, 9);
  EXPECT_EQ(list.rows()[1].size, std::nullopt);
  EXPECT_EQ(list.refreshes(), before + 1);
}

TEST(AppListTest, SettingAnEqualOpenSetDoesNotRefresh) {
  AppList list({row("a")}, kNow);
  list.setOpen({pathOf("a")});
  const std::size_t before = list.refreshes();
  list.setOpen({pathOf("a")});
  EXPECT_EQ(list.refreshes(), before);
}

// Ticks do not depend on what the search shows: "bar" can be ticked and unticked while hidden, and
// its 3 bytes count in the total. A path without a row is ignored.
TEST(AppListTest, TicksOfHiddenRows) {
  AppList list({row("foo"), row("bar", "", 3)}, kNow);
  list.setSearch("foo");
  list.toggleTick(pathOf("bar"));
  EXPECT_THAT(list.ticked(), ::testing::UnorderedElementsAre(pathOf("bar")));
  EXPECT_THAT(names(list.visible()), ElementsAre("foo"));
  EXPECT_EQ(list.tickedTotal(), 3);
  list.toggleTick(pathOf("bar"));
  EXPECT_THAT(list.ticked(), IsEmpty());
  list.toggleTick(pathOf("bar"));
  list.toggleTick(ItemPath("/nowhere.app"));
  EXPECT_THAT(list.ticked(), ::testing::UnorderedElementsAre(pathOf("bar")));
  list.clearTicks();
  EXPECT_THAT(list.ticked(), IsEmpty());
}

// Adding the two sizes would overflow a signed 64-bit integer, which is undefined behaviour in
// C++, so the sum has to stop at the maximum.
TEST(AppListTest, TickedTotalStopsAtTheLargestSize) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  AppList list({row("a", "", kMax), row("b", "", kMax)}, kNow);
  list.tickAllShown([](const ItemPath&) { return true; });
  EXPECT_EQ(list.tickedTotal(), kMax);
}

// The team identifier is the key: both T1 rows make one entry of 2, named "Zed Maker" after the
// first. Without a signer, "© 2020 Able Co" gives "Able Co" as key and name. The loose row and the
// one with an empty team have no maker and are not counted. Able Co comes first although its row
// was given last.
TEST(AppListTest, MakersCountOneEntryPerKeyNamedAfterTheFirstRow) {
  AppRow first = row("first"), second = row("second"), loose = row("loose");
  first.identity.signature.signer = "Developer ID Application: Zed Maker (T1)";
  first.identity.signature.teamID = "T1";
  second.identity.signature.signer = "Developer ID Application: Other Name (T1)";
  second.identity.signature.teamID = "T1";
  AppRow empty = row("empty");
  empty.identity.signature.teamID = "";
  AppRow copyright = row("byline");
  copyright.identity.copyright = "© 2020 Able Co";
  const AppList list({first, second, loose, empty, copyright}, kNow);
  EXPECT_THAT(list.makers(), ElementsAre(AppList::MakerCount{"Able Co", "Able Co", 1},
                                         AppList::MakerCount{"T1", "Zed Maker", 2}));
}

}  // namespace
}  // namespace rimvale
