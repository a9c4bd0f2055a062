/*
 * Checks which profile folder profileFolders pairs with each browser for a given home. expected()
 * rebuilds that list from a support path and literal folder names, so the tests compare order as
 * well as content.
 */
#include "RimvaleCore/files/browser_profiles.h"

#include <gtest/gtest.h>

namespace rimvale {
namespace {

using Pairs = std::vector<std::pair<Browser, ItemPath>>;

Pairs expected(std::string_view support) {
  const char* folders[] = {"Google/Chrome",   "BraveSoftware/Brave-Browser",
                           "Microsoft Edge",  "Vivaldi",
                           "Chromium",        "Arc/User Data",
                           "Firefox/Profiles"};
  Pairs pairs;
  // The index ties folders[i] to the i-th case of Browser, so adding or moving a case means
  // changing this array and the 7 together.
  for (std::size_t i = 0; i < 7; ++i) {
    pairs.emplace_back(base::allCases<Browser>()[i],
                       ItemPath(std::string(support) + "/" + folders[i]));
  }
  return pairs;
}

TEST(BrowserProfilesTest, SevenFoldersBelowApplicationSupport) {
  const Pairs ann = profileFolders(Roots::live("/Users/Ann", "/tmp", {}));
  EXPECT_EQ(ann, expected("/Users/Ann/Library/Application Support"));
  EXPECT_EQ(ann[2].second.name(), "Microsoft Edge");
  EXPECT_EQ(ann[5].second.name(), "User Data");

  EXPECT_EQ(profileFolders(Roots::live("/var/empty", "/tmp", {})),
            expected("/var/empty/Library/Application Support"));

  const Pairs root = profileFolders(Roots::live("/", "/tmp", {}));
  EXPECT_EQ(root[0].second.string(), "/Library/Application Support/Google/Chrome");
  EXPECT_EQ(root, expected("/Library/Application Support"));
}

TEST(BrowserProfilesTest, OnlyTheHomeCounts) {
  Roots live = Roots::live("/Users/ann", "/tmp", {});
  Roots other = Roots::fixture(ItemPath("/elsewhere"));
  // The two roots now agree on the home alone, so equal lists show that no other root affects the
  // result.
  other.home = live.home;
  EXPECT_EQ(profileFolders(live), profileFolders(other));
}

}  // namespace
}  // namespace rimvale
