// Links into the sibling removal tool: building them, reading them back, and the Trash test.

#include "RimvaleCore/removal/way_in.h"

#include <gtest/gtest.h>

namespace rimvale {
namespace {

TEST(WayInTest, BuildsTheThreeLinks) {
  EXPECT_EQ(WayIn::url(WayIn::app("com.example.Editor")),
            "quodlane-rimvale://app?id=com.example.Editor");
  const ItemPath editor("/Applications/Editor.app");
  EXPECT_EQ(WayIn::url(WayIn::path(editor)),
            "quodlane-rimvale://app?path=/Applications/Editor.app");
  EXPECT_EQ(WayIn::url(WayIn::trashed(editor)),
            "quodlane-rimvale://leftovers?path=/Applications/Editor.app");
  EXPECT_EQ(WayIn::url(WayIn::path(ItemPath("/Applications/My Editor.app"))),
            "quodlane-rimvale://app?path=/Applications/My%20Editor.app");
  // Each of these marks would change how the query is read: & ends a value, # starts the fragment
  // and % starts an escape. The slash, tilde, underscore and dot stay as they are.
  EXPECT_EQ(WayIn::url(WayIn::path(ItemPath("/A/b+c&d=e#f%g~h_i.app"))),
            "quodlane-rimvale://app?path=/A/b%2Bc%26d%3De%23f%25g~h_i.app");
}

TEST(WayInTest, ParsingGivesBackWhatWasBuilt) {
  // The samples mix non-ASCII text, spaces, #, %, + and an upper-case extension, so anything url()
  // leaves unescaped or parse() decodes differently shows up as an unequal value.
  for (const WayIn& way :
       {WayIn::app("com.example.Editor"), WayIn::app("jp.\u4f8b\u3048.\u30a2\u30d7\u30ea"),
        WayIn::path(ItemPath("/Applications/My Editor #2 100%.app")),
        WayIn::path(ItemPath("/Applications/Caf\u00E9 + Co.app")),
        WayIn::trashed(ItemPath("/Users/user/.Trash/Editor.APP"))}) {
    EXPECT_EQ(WayIn::parse(WayIn::url(way)), way) << WayIn::url(way);
  }
}

TEST(WayInTest, ParsesStandardizedPathsAndKeepsPlus) {
  // The doubled slash and the slash at the end are dropped before the .app extension is tested.
  EXPECT_EQ(WayIn::parse("quodlane-rimvale://app?path=/Applications//Editor.app/"),
            WayIn::path(ItemPath("/Applications/Editor.app")));
  // The extension matches in either letter case, and the path keeps its own spelling.
  EXPECT_EQ(WayIn::parse("quodlane-rimvale://app?path=/Applications/Editor.APP"),
            WayIn::path(ItemPath("/Applications/Editor.APP")));
  // A bare plus stays a plus. Form decoding would turn it into a space and name a different app.
  EXPECT_EQ(WayIn::parse("quodlane-rimvale://app?path=/Applications/A+B.app")->text(),
            "/Applications/A+B.app");
  // A fragment is ignored and does not become part of the path.
  EXPECT_EQ(WayIn::parse("quodlane-rimvale://leftovers?path=/Users/u/.Trash/E.app#top"),
            WayIn::trashed(ItemPath("/Users/u/.Trash/E.app")));
  EXPECT_EQ(WayIn::parse("quodlane-rimvale://app?id=COM.Example.Editor"),
            WayIn::app("COM.Example.Editor"));
}

TEST(WayInTest, RejectsEverythingElse) {
  // A link needs the exact scheme, host and item name, letter case included, and a single query
  // item. Paths must be absolute, free of ".." and end in .app; leftovers takes no id. A NUL is
  // refused even where the name still ends in .app, as are broken escapes, bytes that are not
  // UTF-8, a raw space and a port.
  for (const char* link : {
           "quodlane-rimvale://app?path=/Applications/Editor",
           "quodlane-rimvale://app?path=/Applications/Editor.app.zip",
           "quodlane-rimvale://app?path=Applications/Editor.app",
           "quodlane-rimvale://app?path=/Applications/../Editor.app",
           "quodlane-rimvale://app?path=/",
           "quodlane-rimvale://app?id=editor",
           "quodlane-rimvale://leftovers?id=com.example.Editor",
           "quodlane-rimvale://app?id=com.example.Editor&from=menu",
           "quodlane-rimvale://app",
           "quodlane-rimvale://app?",
           "quodlane-rimvale://app?id",
           "quodlane-rimvale://app?id=",
           "quodlane-rimvale://APP?id=com.example.Editor",
           "quodlane-rimvale://app?ID=com.example.Editor",
           "quodlane-rimvale://app?name=com.example.Editor",
           "quodlane-rimvale://other?id=com.example.Editor",
           "QUODLANE-RIMVALE://app?id=com.example.Editor",
           "https://app?id=com.example.Editor",
           "app?id=com.example.Editor",
           "quodlane-rimvale://app?path=/Applications/Editor.app%00.txt",
           "quodlane-rimvale://app?path=/Applications/Editor%00.app",
           "quodlane-rimvale://app?path=/Applications/Editor%2.app",
           "quodlane-rimvale://app?path=/Applications/Editor%zz.app",
           "quodlane-rimvale://app?path=/Applications/%FF.app",
           "quodlane-rimvale://app?path=/Applications/My Editor.app",
           "quodlane-rimvale://app:x?id=com.example.Editor",
       }) {
    EXPECT_EQ(WayIn::parse(link), std::nullopt) << link;
  }
}

TEST(WayInTest, TrashedAppsLieDirectlyInATrash) {
  Roots roots = Roots::live("/Users/user", "/tmp", {});
  // The home folder's Trash has no user number in its path, while a volume's .Trashes has one
  // folder for each user. The number must equal the 501 passed in.
  for (const char* path : {"/Users/user/.Trash/Editor.app",
                           "/Volumes/Backup/.Trashes/501/Editor.app", "/.Trashes/501/Editor.APP"}) {
    EXPECT_TRUE(WayIn::isTrashed(ItemPath(path), roots, 501)) << path;
  }
  // In order: another user's number, an app one folder too deep, a file that is no app, a path
  // that climbs out of the Trash, a .trashes in the wrong letter case, and another home.
  for (const char* path :
       {"/Volumes/Backup/.Trashes/502/Editor.app", "/Users/user/.Trash/Old/Editor.app",
        "/Users/user/.Trash/Notes.txt", "/Users/user/.Trash/../Editor.app",
        "/Volumes/Backup/.trashes/501/Editor.app", "/Users/other/.Trash/Editor.app"}) {
    EXPECT_FALSE(WayIn::isTrashed(ItemPath(path), roots, 501)) << path;
  }
}

}  // namespace
}  // namespace rimvale
