// The firmlinks and walk bounds of a Mac given as a folder: a mounted Mac and the demo Mac.

#include "mac-adapters/mac/live_mac.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "demo/demo_mac.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using rimvale::ItemPath;

// Dropping the order lets a test compare contents only, but repeats vanish too, so a test that
// cares about repeats must look at the vector itself.
std::unordered_set<ItemPath> setOf(const std::vector<ItemPath>& paths) {
  return {paths.begin(), paths.end()};
}

// A path that is already a known firmlink adds nothing here, so expectations hold whether or not
// the Mac's file repeats a known one.
std::unordered_set<ItemPath> knownAnd(std::initializer_list<const char*> more) {
  std::unordered_set<ItemPath> paths = setOf(WalkBounds::knownFirmlinks());
  for (const char* path : more) paths.emplace(path);
  return paths;
}

// A mounted Mac in a temporary folder; Mac paths are served from the folder.
class MountedMacTest : public ::testing::Test {
 protected:
  // Each call opens the Mac anew over the folder as it stands, so a test can change files between
  // calls. The user "u" makes /Users/u the home that the bounds are tested with.
  LiveMac mac() const {
    auto opened = LiveMac::open(platform::MacChoice{
        .kind = platform::MacChoice::Kind::mounted, .folder = folder.path(), .user = "u"});
    EXPECT_TRUE(opened.has_value());
    return std::move(*opened);
  }

  TemporaryFolder folder;
};

TEST_F(MountedMacTest, FirmlinksAreTheKnownOnesAndThoseTheFileNames) {
  // Of the four lines, only /Custom adds a firmlink: "rel" has no leading slash, the third line is
  // empty, and /Applications is already known.
  folder.file("usr/share/firmlinks", "/Custom\tCustom\nrel\tx\n\n/Applications\tApplications\n");
  const std::vector<ItemPath> firmlinks = mac().firmlinks();
  // The count is taken on the vector because a set would hide /Applications being listed twice.
  EXPECT_EQ(firmlinks.size(), 20u);
  EXPECT_EQ(setOf(firmlinks), knownAnd({"/Custom"}));
}

TEST_F(MountedMacTest, EachLineGivesItsFirstPieceBetweenTabs) {
  // Empty pieces are skipped, so "\t/Lead\tx" gives /Lead and "\t\t" gives nothing. A line without
  // a tab is one whole piece, NoSlash is dropped for lacking a slash, and /Last counts without a
  // closing newline.
  folder.file("usr/share/firmlinks",
              "\t/Lead\tx\n\t\t\n/NoTab\nNoSlash\n/Two\t\tPieces\t\n\n/Last");
  EXPECT_EQ(setOf(mac().firmlinks()), knownAnd({"/Lead", "/NoTab", "/Two", "/Last"}));
}

TEST_F(MountedMacTest, AFileThatCannotBeReadAsTextNamesNoFirmlinks) {
  // No file has been written yet, so this is the missing-file case. Comparing vectors also checks
  // the order.
  EXPECT_EQ(mac().firmlinks(), WalkBounds::knownFirmlinks());

  // The byte FF never occurs in UTF-8. One bad line discards the whole file, so the well-formed
  // /Good is not named either.
  folder.file("usr/share/firmlinks", "/Bad\xFF\tx\n/Good\tx\n");
  EXPECT_EQ(setOf(mac().firmlinks()), knownAnd({}));

  // The first line is 7 bytes, which puts the file 7 bytes over 1 MiB. /Big stands complete at the
  // start, so its absence shows that the file is refused, not cut at a limit.
  folder.file("usr/share/firmlinks", "/Big\tx\n" + std::string(1024 * 1024, '\n'));
  EXPECT_EQ(setOf(mac().firmlinks()), knownAnd({}));

  // The file is read again on every call.
  folder.file("usr/share/firmlinks", "/Now\tx\n");
  EXPECT_EQ(setOf(mac().firmlinks()), knownAnd({"/Now"}));
}

TEST_F(MountedMacTest, TheHostsFilesAreNeverRead) {
  const TemporaryFolder host;
  // The first file is the target of a direct link, the second is reached through a linked usr
  // folder. If either link led out to the host, /FromTheHost would appear.
  host.file("firmlinks", "/FromTheHost\tx\n");
  host.file("usr/share/firmlinks", "/FromTheHost\tx\n");

  folder.link("usr/share/firmlinks", host.at("firmlinks"));
  EXPECT_EQ(mac().firmlinks(), WalkBounds::knownFirmlinks());

  // A link on the way is resolved inside the Mac's folder, where nothing is.
  std::filesystem::remove_all(folder.at("usr"));
  // The earlier usr folder had to go first, since a link cannot take a name that is in use.
  folder.link("usr", host.at("usr"));
  EXPECT_EQ(mac().firmlinks(), WalkBounds::knownFirmlinks());
}

TEST_F(MountedMacTest, BoundsSpeakTheMacsOwnPaths) {
  folder.file("usr/share/firmlinks", "/Custom\tCustom\n");
  const WalkBounds user = mac().walkBounds();
  EXPECT_FALSE(user.allowsRoot(ItemPath("/System/Volumes/x"), ItemPath("/System/Volumes/x")));
  EXPECT_TRUE(user.allowsRoot(ItemPath("/Users/u"), ItemPath("/Users/u")));
  // A walk does not go down through a firmlink, whether the Mac's file names it, as here, or the
  // known list does, as with /Applications.
  EXPECT_FALSE(user.allowsDescent(ItemPath("/Custom")));
  EXPECT_FALSE(user.allowsDescent(ItemPath("/Applications")));

  // Passing a home gives bounds that refuse the home as well, while the bounds above accept
  // /Users/u as a root.
  const WalkBounds clean = mac().walkBounds(ItemPath("/Users/u"));
  EXPECT_EQ(clean.refused()[2], ItemPath("/Users/u"));
  EXPECT_TRUE(clean.allowsRoot(ItemPath("/Library/x"), ItemPath("/Library/x")));
  EXPECT_FALSE(clean.allowsRoot(ItemPath("/Users/u/x"), ItemPath("/Users/u/x")));
  EXPECT_TRUE(clean.firmlinks().contains(ItemPath("/Custom")));
}

TEST(DemoMacTest, BoundsSpeakTheDemoMacsOwnPaths) {
  const TemporaryFolder folder;
  const std::string base = folder.at("demo-mac");
  ASSERT_EQ(demo::layOutDemoMac(base, demo::Layout::fresh), std::nullopt);
  const auto checked = platform::checkedMac(
      platform::MacRequest{.folder = base, .source = platform::MacRequest::Source::argument});
  const auto* choice = std::get_if<platform::MacChoice>(&checked);
  // get_if gives null when checkedMac returned another alternative, so this must stop the test
  // before choice is dereferenced.
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->kind, platform::MacChoice::Kind::demo);
  folder.file("demo-mac/usr/share/firmlinks", "/Custom\tCustom\n");
  const auto mac = LiveMac::open(*choice);
  ASSERT_TRUE(mac.has_value());
  // Paths are written as the demo Mac sees them, without the temporary folder in front.
  const auto below = [](std::string_view path) { return ItemPath(path); };

  EXPECT_EQ(setOf(mac->firmlinks()), knownAnd({"/Custom"}));
  const WalkBounds user = mac->walkBounds();
  EXPECT_FALSE(user.allowsRoot(below("/System/Volumes/x"), below("/System/Volumes/x")));
  EXPECT_TRUE(user.allowsRoot(below("/Users/fixture"), below("/Users/fixture")));
  EXPECT_TRUE(user.firmlinks().contains(below("/Applications")));
  EXPECT_TRUE(user.firmlinks().contains(below("/Custom")));
  // The same folder under its host path must not be listed, or bounds would mix two kinds of path.
  EXPECT_FALSE(user.firmlinks().contains(ItemPath(base).appending("Applications")));
  // /Users is refused for descent, yet a folder deeper inside it is allowed: the check concerns
  // the folder being entered, not its parents.
  EXPECT_FALSE(user.allowsDescent(below("/Users")));
  EXPECT_TRUE(user.allowsDescent(below("/Users/fixture/Library")));

  const WalkBounds clean = mac->walkBounds(below("/Users/fixture"));
  // The order matters here: the home stands at index 2, right after /Users.
  EXPECT_EQ(clean.refused(),
            (std::vector{below("/System/Volumes"), below("/Users"), below("/Users/fixture"),
                         below("/Volumes"), below("/private")}));
  // The /System/Library/Caches/x refused next lies under none of the five paths above, so
  // allowsRoot applies more than the refused() list.
  EXPECT_TRUE(clean.allowsRoot(below("/Library/LaunchDaemons"), below("/Library/LaunchDaemons")));
  EXPECT_FALSE(
      clean.allowsRoot(below("/System/Library/Caches/x"), below("/System/Library/Caches/x")));
}

}  // namespace
}  // namespace tarvik
