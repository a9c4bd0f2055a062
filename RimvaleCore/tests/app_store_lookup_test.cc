// The App Store lookup address, the reading of its answer and the store links.

#include "RimvaleCore/updates/app_store_lookup.h"

#include <gtest/gtest.h>

#include <string>

namespace rimvale {
namespace {

// parse has no separate error result, so an unusable answer shows up as an empty list.
std::vector<AppStoreLookup::Result> resultsOf(const std::string& json) {
  return AppStoreLookup::parse(base::bytesOf(json));
}

TEST(AppStoreLookupTest, AddressEncodesEachIdentifierAsAQueryValue) {
  EXPECT_EQ(AppStoreLookup::url({"A", "B"}),
            "https://itunes.apple.com/lookup?bundleId=A,B&entity=desktopSoftware");
  EXPECT_EQ(
      AppStoreLookup::url({"com.example.Editor-2_x~"}),
      "https://itunes.apple.com/lookup?bundleId=com.example.Editor-2_x~&entity=desktopSoftware");
  // The comma that joins identifiers stays bare, while one inside an identifier becomes %2C, so
  // "b,c" is not read as two. Escaping &, = and # keeps an identifier from adding a parameter or
  // cutting the query short.
  EXPECT_EQ(
      AppStoreLookup::url({"a&entity=x#f", "b,c"}),
      "https://itunes.apple.com/lookup?bundleId=a%26entity%3Dx%23f,b%2Cc&entity=desktopSoftware");
  // An empty list still gives a well-formed address, with an empty value.
  EXPECT_EQ(AppStoreLookup::url({}),
            "https://itunes.apple.com/lookup?bundleId=&entity=desktopSoftware");
  EXPECT_EQ(AppStoreLookup::url({"A"}, {.lookup = "store.example"}),
            "https://store.example/lookup?bundleId=A&entity=desktopSoftware");
}

TEST(AppStoreLookupTest, ReadsEachMemberByItsRule) {
  // The second entry breaks the rule of each optional member: a date with fractional seconds, a
  // size given as a number, a fractional trackId and numeric notes. Such a member is dropped alone
  // and the entry stays.
  const auto results = resultsOf(
      R"({"resultCount":2,"results":[{"bundleId":"com.example.a","version":"2.0",
          "currentVersionReleaseDate":"2024-05-14T16:06:50Z","releaseNotes":"Fixes",
          "fileSizeBytes":"104857600","trackId":42,"minimumOsVersion":"13.0"},
         {"bundleId":"com.example.b","version":"1.0","currentVersionReleaseDate":"2024-05-14T16:06:50.123Z",
          "fileSizeBytes":104857600,"trackId":1.5,"releaseNotes":7}]})");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (AppStoreLookup::Result{.bundleID = "com.example.a",
                                                .version = "2.0",
                                                .date = base::Date::fromUnix(1715702810),
                                                .notes = "Fixes",
                                                .size = 104857600,
                                                .trackID = 42,
                                                .minimumOS = "13.0"}));
  EXPECT_EQ(results[1], (AppStoreLookup::Result{.bundleID = "com.example.b", .version = "1.0"}));
  // A trackId must be a number, so "42" in quotes is dropped, but 7.0 is whole and reads as 7. A
  // date without a time gives no date.
  const auto odd = resultsOf(
      R"({"results":[{"bundleId":"x","version":"1","trackId":"42","currentVersionReleaseDate":"2024-05-14"},
                     {"bundleId":"y","version":"1","trackId":7.0}]})");
  ASSERT_EQ(odd.size(), 2u);
  EXPECT_EQ(odd[0].trackID, std::nullopt);
  EXPECT_EQ(odd[0].date, std::nullopt);
  EXPECT_EQ(odd[1].trackID, 7);
}

TEST(AppStoreLookupTest, UnusableAnswersGiveNoResults) {
  // One entry that is not an object, the 5 here, voids the whole answer, including the good entry
  // before it.
  for (const char* answer :
       {"", "not json", "[]", R"({"results":{}})", R"({"results":[]})",
        R"({"results":[{"bundleId":"a","version":"1"},5]})", R"({"other":[]})"})
    EXPECT_EQ(resultsOf(answer), std::vector<AppStoreLookup::Result>{}) << answer;
  // An object without a text bundleId and a text version is skipped by itself, so c survives its
  // three neighbours.
  EXPECT_EQ(resultsOf(R"({"results":[{"bundleId":"a"},{"version":"1"},{"bundleId":"b","version":2},
                                      {"bundleId":"c","version":"1"}]})"),
            (std::vector<AppStoreLookup::Result>{{.bundleID = "c", .version = "1"}}));
}

TEST(AppStoreLookupTest, LinksOpenOneAppOrTheUpdatesPage) {
  EXPECT_EQ(AppStoreLookup::link({42}), "macappstore://apps.apple.com/app/id42");
  EXPECT_EQ(AppStoreLookup::link({}), "macappstore://showUpdatesPage");
  // A single app whose number is unknown cannot be linked to, so it gets the updates page, as none
  // or several do.
  EXPECT_EQ(AppStoreLookup::link({std::nullopt}), "macappstore://showUpdatesPage");
  EXPECT_EQ(AppStoreLookup::link({1, 2}), "macappstore://showUpdatesPage");
  EXPECT_EQ(AppStoreLookup::link({42}, {.pages = "pages.example"}),
            "macappstore://pages.example/app/id42");
}

}  // namespace
}  // namespace rimvale
