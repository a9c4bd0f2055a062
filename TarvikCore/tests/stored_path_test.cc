// Which stored path texts may be followed on the Mac, and the ignore keys set aside by them.

#include "TarvikCore/records/stored_path.h"

#include <gtest/gtest.h>

#include "TarvikCore/app/tarvik_settings.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/tests/leaving_paths.h"
#include "TarvikCore/tests/startup_item_maker.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Accepted are the root, ids with a "#" part, doubled slashes, and names that merely contain dots,
// such as "..b" or "c..". A piece that is exactly "." or ".." is refused, as are relative and
// empty texts.
TEST(StoredPathTest, OnlyAbsolutePathsWithoutDotPiecesStayOnTheMac) {
  for (const std::string_view path :
       {"/", "/Users/fixture/Library/LaunchAgents/a.plist", "/cron/3f2a#2",
        "/private/etc/hooks#LogoutHook", "/a/..b/.hidden/c..", "//Users//fixture/"}) {
    EXPECT_TRUE(staysOnTheMac(path)) << path;
  }
  for (const std::string_view path : testing::kPathsLeavingTheMac)
    EXPECT_FALSE(staysOnTheMac(path)) << path;
  for (const std::string_view path : {"", ".", "..", "/.", "/.."})
    EXPECT_FALSE(staysOnTheMac(path)) << path;
  // The length is given because a string_view made from the literal alone would stop at the zero
  // byte and see just "/Users/x", which is a fine path. With 10 characters the zero byte is part
  // of the text and gets it refused.
  EXPECT_FALSE(staysOnTheMac(std::string_view("/Users/x\0y", 10)));
}

// True here means there is no path to object to, not that the field is valid. A number, a null or
// a missing key passes, and it's up to the decoding to reject it.
TEST(StoredPathTest, AFieldIsJudgedOnItsTextAndWhatIsNoTextIsLeftToTheDecoding) {
  const base::Json record = {{"kept", "/Users/fixture/a"},
                             {"relative", "Users/fixture/a"},
                             {"number", 5},
                             {"empty", nullptr}};
  EXPECT_TRUE(staysOnTheMac(record, "kept"));
  EXPECT_FALSE(staysOnTheMac(record, "relative"));
  for (const char* key : {"number", "empty", "missing"}) EXPECT_TRUE(staysOnTheMac(record, key));
}

TEST(StoredPathTest, TheLogLineNamesTheStoreAndTheEntry) {
  EXPECT_EQ(setAsideLine("trusted.json", "/a/../b"),
            "trusted.json: /a/../b set aside, a path of it leaves the Mac");
}

TEST(StoredPathTest, IgnoreKeysWhosePathsLeaveTheMacAreSetAsideAlone) {
  // The "|" in the file name is also what separates the parts of a key, so this item checks that
  // the path survives being escaped and read back.
  const StartupItem agent = testing::agent("/Users/fixture/Library/LaunchAgents/a|b.plist");
  const FileFinding finding{.path = ItemPath("/Users/fixture/Downloads/x.dmg"), .bytes = 3};
  TarvikSettings settings;
  settings.ignored = {{agent.ignoreKey(), "A"}, {finding.ignoreKey(), "X"}, {"other", "O"}};
  // Copied before the bad keys go in, so the comparison at the end shows that these three entries,
  // among them a key with no path at all, are left alone.
  const TarvikSettings kept = settings;
  std::vector<std::string> bad;
  for (const std::string_view path : testing::kPathsLeavingTheMac) {
    // The path as each key kind writes it: an item's key escapes "|" in it, a finding's not.
    const std::string itemKey = "daemon|" + std::string(path) + "|label||0|unsigned|";
    const std::string fileKey = "file|" + std::string(path) + "|3|0.0";
    settings.ignored[itemKey] = "I";
    settings.ignored[fileKey] = "F";
    bad.push_back(itemKey);
    bad.push_back(fileKey);
  }
  // Removes the bad keys from the settings and returns them. Both lists are sorted because the
  // order of the returned keys is not part of what is checked.
  std::vector<std::string> setAside = setAsideStrayIgnoreKeys(settings);
  std::ranges::sort(setAside);
  std::ranges::sort(bad);
  EXPECT_EQ(setAside, bad);
  EXPECT_EQ(settings, kept);
  EXPECT_EQ(StartupItem::ignoreKeyPath(agent.ignoreKey()),
            "/Users/fixture/Library/LaunchAgents/a|b.plist");
  // A file finding's key is not an item's key, so no path is read from it here.
  EXPECT_EQ(StartupItem::ignoreKeyPath("file|/x|1|0"), std::nullopt);
}

}  // namespace
}  // namespace tarvik
