// Records of the demo Mac in former host paths read in the Mac's own paths.

#include "TarvikCore/app/former_host_paths.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

constexpr std::string_view kFolder = "/home/ann/.local/share/tarvik/demo-mac";

TEST(FormerHostPathsTest, PathsBelowTheFolderBecomeMacPathsWhereverAKeyNamesThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ann/.local/share/tarvik/demo-mac/Users/fixture/Downloads/a.sh",
       "/Users/fixture/Downloads/a.sh"},
      {"/home/ann/.local/share/tarvik/demo-mac", "/"},
      // Ignore keys and ids join their pieces with "|".
      {"file|/home/ann/.local/share/tarvik/demo-mac/Users/fixture/x|12|3.5",
       "file|/Users/fixture/x|12|3.5"},
      {"userAgent|/home/ann/.local/share/tarvik/demo-mac/a.plist|l|"
       "/home/ann/.local/share/tarvik/demo-mac/bin/run|0",
       "userAgent|/a.plist|l|/bin/run|0"},
      // A sibling folder, a deeper start and a path inside a text are left as they are.
      {"/home/ann/.local/share/tarvik/demo-mac-2/x", "/home/ann/.local/share/tarvik/demo-mac-2/x"},
      {"/other/home/ann/.local/share/tarvik/demo-mac/x",
       "/other/home/ann/.local/share/tarvik/demo-mac/x"},
      {"runs /home/ann/.local/share/tarvik/demo-mac/x",
       "runs /home/ann/.local/share/tarvik/demo-mac/x"},
      {"/Users/fixture/x", "/Users/fixture/x"},
  };
  for (const auto& [stored, read] : cases) EXPECT_EQ(macPathsOf(stored, kFolder), read) << stored;
  EXPECT_EQ(macPathsOf("/x", ""), "/x");
}

TEST(FormerHostPathsTest, EveryStringAndKeyOfARecordIsConvertedInPlace) {
  base::Json record = {
      {"path", "/home/ann/.local/share/tarvik/demo-mac/Library/LaunchAgents/a.plist"},
      {"pins", {{{"path", "/home/ann/.local/share/tarvik/demo-mac/bin/a"}, {"mode", 493}}}},
      {"firstSeen", {{"/home/ann/.local/share/tarvik/demo-mac/b", 1.5}, {"/c", 2.5}}},
      {"kept", true}};
  ASSERT_TRUE(toMacPaths(record, kFolder));
  EXPECT_EQ(record, (base::Json{{"path", "/Library/LaunchAgents/a.plist"},
                                {"pins", {{{"path", "/bin/a"}, {"mode", 493}}}},
                                {"firstSeen", {{"/b", 1.5}, {"/c", 2.5}}},
                                {"kept", true}}));
  EXPECT_FALSE(toMacPaths(record, kFolder));
  EXPECT_EQ(record["firstSeen"].begin().key(), "/b") << "keys keep their order";
}

}  // namespace
}  // namespace tarvik
