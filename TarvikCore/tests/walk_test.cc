// Walk bounds, the changes a journal answers and the walk cache.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "RimvaleCore/tests/item_paths.h"
#include "TarvikCore/scan/change_journal.h"
#include "TarvikCore/scan/walk_bounds.h"
#include "TarvikCore/scan/walk_cache.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

using rimvale::paths;

const ItemPath kHome("/Users/u");

WalkBounds userBounds() { return WalkBounds::user(WalkBounds::knownFirmlinks()); }
WalkBounds cleanBounds() { return WalkBounds::cleanSystem(kHome, WalkBounds::knownFirmlinks()); }

TEST(WalkBoundsTest, ARootWithoutARealPathIsNeverWalked) {
  // The last two are reached by index below: one has no allowed list at all, the other allows
  // everything under the top folder.
  const std::vector<WalkBounds> bounds = {
      userBounds(),
      cleanBounds(),
      WalkBounds({}, std::nullopt, {}),
      WalkBounds({}, paths({"/"}), {}),
  };
  // The missing real path alone refuses the root, even where the bounds limit nothing.
  for (const WalkBounds& each : bounds) {
    EXPECT_FALSE(each.allowsRoot(ItemPath("/Applications/x"), std::nullopt));
    EXPECT_FALSE(each.allowsRoot(ItemPath("/System/Library/x"), std::nullopt));
  }
  // The same roots with a real path pass bounds that limit nothing.
  EXPECT_TRUE(bounds[2].allowsRoot(ItemPath("/Applications/x"), ItemPath("/Applications/x")));
  EXPECT_TRUE(bounds[3].allowsRoot(ItemPath("/Applications/x"), ItemPath("/Applications/x")));
}

struct RootCase {
  const char* root;
  const char* real;
  bool allowed;
};

// Both paths are given here, so each case turns on where they lie. The missing real path has its
// own test above.
void expectRoots(const WalkBounds& bounds, const std::vector<RootCase>& cases) {
  for (const RootCase& each : cases)
    EXPECT_EQ(bounds.allowsRoot(ItemPath(each.root), ItemPath(each.real)), each.allowed)
        << each.root << " (real " << each.real << ")";
}

TEST(WalkBoundsTest, UserBoundsRefuseTheSystemVolumesOnBothPaths) {
  // A root is refused if either path lies at or under /System/Volumes, so /Applications/x fails by
  // its real path alone. Whole folder names are compared, which lets /System/VolumesX pass.
  expectRoots(userBounds(),
              {
                  {"/System/Volumes/Data/Users/x", "/System/Volumes/Data/Users/x", false},
                  {"/System/Volumes", "/System/Volumes", false},
                  // "/Users" is a firmlink, but firmlinks are tested for roots only inside
                  // allowed folders, and these bounds have none.
                  {"/Users/x", "/Users/x", true},
                  {"/Users", "/Users", true},
                  {"/", "/", true},
                  {"/Applications/x", "/System/Volumes/Data/Applications/x", false},
                  {"/System/VolumesX", "/System/VolumesX", true},
              });
}

TEST(WalkBoundsTest, CleanSystemBoundsWalkOnlyTheSystemOutsideItsFirmlinks) {
  // A root must lie at or under an allowed folder. /System does not, though two allowed folders
  // lie inside it. The last case has a root that would pass and is refused for its real path.
  expectRoots(cleanBounds(),
              {
                  {"/System/Library/Extensions", "/System/Library/Extensions", true},
                  {"/System/Library", "/System/Library", true},
                  {"/System/Applications/Maps.app", "/System/Applications/Maps.app", true},
                  // A firmlink equal to the allowed folder does not count.
                  {"/Library", "/Library", true},
                  {"/Applications", "/Applications", true},
                  {"/usr/bin", "/usr/bin", true},
                  // Firmlinks strictly inside an allowed folder cover what lies at or under them.
                  {"/System/Library/Caches/x", "/System/Library/Caches/x", false},
                  {"/System/Library/Caches", "/System/Library/Caches", false},
                  {"/usr/local/bin", "/usr/local/bin", false},
                  {"/Users/u", "/Users/u", false},
                  {"/Users/u/x", "/Users/u/x", false},
                  {"/Volumes/x", "/Volumes/x", false},
                  {"/private/x", "/private/x", false},
                  // Outside every allowed folder.
                  {"/", "/", false},
                  {"/opt/x", "/opt/x", false},
                  {"/System", "/System", false},
                  {"/Library/x", "/private/var/x", false},
              });
}

TEST(WalkBoundsTest, AnEmptyAllowedListRefusesEveryRoot) {
  // An empty list is not the same as none: with no list every folder is allowed, with an empty one
  // no folder is.
  const WalkBounds bounds({}, std::vector<ItemPath>{}, {});
  for (const char* root : {"/", "/Library", "/Users/u/x"})
    EXPECT_FALSE(bounds.allowsRoot(ItemPath(root), ItemPath(root))) << root;
}

TEST(WalkBoundsTest, DescentStopsAtFirmlinksAndRefusedFolders) {
  // Descent is asked about folders met during a walk, and by one path only. Unlike for a root, the
  // firmlink itself is enough to stop here, with no allowed folder around it.
  const WalkBounds user = userBounds();
  for (const char* folder :
       {"/System/Volumes", "/System/Volumes/Data", "/Applications", "/Users", "/private"})
    EXPECT_FALSE(user.allowsDescent(ItemPath(folder))) << folder;
  // Only the firmlink itself is skipped; what lies inside it is reached through the firmlink's
  // own root, if at all.
  for (const char* folder : {"/Users/u/Documents", "/Applications/Tool.app", "/System/Library"})
    EXPECT_TRUE(user.allowsDescent(ItemPath(folder))) << folder;

  // Below a root the allowed folders play no part.
  const WalkBounds clean = cleanBounds();
  // /opt/x lies outside the allowed folders, and /opt is a firmlink, but only the firmlink's own
  // path stops a descent.
  EXPECT_TRUE(clean.allowsDescent(ItemPath("/opt/x")));
  // This one stops for another reason than /usr/local below: it lies under the refused /Users,
  // while /usr/local is itself a firmlink.
  EXPECT_FALSE(clean.allowsDescent(ItemPath("/Users/u/Documents")));
  EXPECT_FALSE(clean.allowsDescent(ItemPath("/usr/local")));
}

TEST(WalkBoundsTest, PresetsAndTables) {
  // The lists are compared in order, so moving an entry in the table fails here as well.
  EXPECT_EQ(WalkBounds::knownFirmlinks(),
            paths({"/AppleInternal", "/Applications", "/Library", "/System/Library/Caches",
                   "/System/Library/Assets", "/System/Library/PreinstalledAssets",
                   "/System/Library/AssetsV2", "/System/Library/PreinstalledAssetsV2",
                   "/System/Library/CoreServices/CoreTypes.bundle/Contents/Library",
                   "/System/Library/Speech", "/Users", "/Volumes", "/cores", "/opt", "/pkg",
                   "/private", "/usr/local", "/usr/libexec/cups", "/usr/share/snmp"}));
  EXPECT_EQ(WalkBounds::cleanSystemRoots(), paths({"/System/Applications", "/System/Library",
                                                   "/Library", "/Applications", "/usr"}));

  // The repeated /a shows that firmlinks are kept as a set: three given, two held.
  const WalkBounds user = WalkBounds::user(paths({"/a", "/b", "/a"}));
  EXPECT_EQ(user.refused(), paths({"/System/Volumes"}));
  EXPECT_EQ(user.allowed(), std::nullopt);
  EXPECT_EQ(user.firmlinks(), (std::unordered_set<ItemPath>{ItemPath("/a"), ItemPath("/b")}));

  const WalkBounds clean = cleanBounds();
  // The home is refused by its own path besides /Users, so a home that lies elsewhere is refused
  // too.
  EXPECT_EQ(clean.refused(),
            paths({"/System/Volumes", "/Users", "/Users/u", "/Volumes", "/private"}));
  EXPECT_EQ(clean.allowed(), WalkBounds::cleanSystemRoots());
  // The table has 19 entries without a repeat, so the set holds as many.
  EXPECT_EQ(clean.firmlinks().size(), 19u);
}

TEST(WalkBoundsTest, PresetsPlaceTheMacsFoldersBelowItsTop) {
  // With a top given, the folders of the presets and the firmlinks are all placed below it, as
  // when a Mac's files lie inside another folder.
  const ItemPath top("/data/mac");
  const std::vector<ItemPath> firmlinks = paths({"/Users", "/Applications"});
  const std::unordered_set<ItemPath> placedFirmlinks = {ItemPath("/data/mac/Users"),
                                                        ItemPath("/data/mac/Applications")};

  const WalkBounds user = WalkBounds::user(firmlinks, top);
  EXPECT_EQ(user.refused(), paths({"/data/mac/System/Volumes"}));
  EXPECT_EQ(user.firmlinks(), placedFirmlinks);
  EXPECT_FALSE(user.allowsRoot(ItemPath("/data/mac/System/Volumes/x"),
                               ItemPath("/data/mac/System/Volumes/x")));
  EXPECT_FALSE(user.allowsDescent(ItemPath("/data/mac/Users")));
  // The same paths without the top mean nothing to these bounds, so the walk may go down into
  // them.
  EXPECT_TRUE(user.allowsDescent(ItemPath("/System/Volumes")));
  EXPECT_TRUE(user.allowsDescent(ItemPath("/Users")));

  // The home is a path of the walk already, so it stays as given.
  const WalkBounds clean =
      WalkBounds::cleanSystem(ItemPath("/data/mac/Users/fixture"), firmlinks, top);
  // Only one top stands before the home. Placing it again would give
  // /data/mac/data/mac/Users/fixture.
  EXPECT_EQ(clean.refused(),
            paths({"/data/mac/System/Volumes", "/data/mac/Users", "/data/mac/Users/fixture",
                   "/data/mac/Volumes", "/data/mac/private"}));
  EXPECT_EQ(clean.allowed(),
            paths({"/data/mac/System/Applications", "/data/mac/System/Library", "/data/mac/Library",
                   "/data/mac/Applications", "/data/mac/usr"}));
  EXPECT_EQ(clean.firmlinks(), placedFirmlinks);
  EXPECT_TRUE(clean.allowsRoot(ItemPath("/data/mac/Library/x"), ItemPath("/data/mac/Library/x")));
  // /Library is allowed only below the top. The plain path lies outside every allowed folder and
  // is refused.
  EXPECT_FALSE(clean.allowsRoot(ItemPath("/Library/x"), ItemPath("/Library/x")));
}

TEST(ChangesTest, SubtreesCompareInOrderWithRepeatsFoldersAsSets) {
  const Changes changes{.folders = {ItemPath("/a"), ItemPath("/b")},
                        .subtrees = paths({"/a", "/a"})};
  // The folders are equal as sets, so the difference comes from the repeat of /a in the subtrees
  // alone.
  EXPECT_NE(changes,
            (Changes{.folders = {ItemPath("/b"), ItemPath("/a")}, .subtrees = paths({"/a"})}));
  EXPECT_EQ(changes, (Changes{.folders = {ItemPath("/b"), ItemPath("/a")},
                              .subtrees = paths({"/a", "/a"})}));
  EXPECT_NE((Changes{.folders = {}, .subtrees = paths({"/a", "/b"})}),
            (Changes{.folders = {}, .subtrees = paths({"/b", "/a"})}));
  EXPECT_NE((Changes{.folders = {ItemPath("/a")}, .subtrees = {}}),
            (Changes{.folders = {ItemPath("/a"), ItemPath("/")}, .subtrees = {}}));
}

// The folder inside gets the next id, so listings made from different ids differ in two places and
// can't be taken for each other.
WalkCache::Folder folderWithID(std::uint64_t id) {
  return WalkCache::Folder{.id = id,
                           .files = {},
                           .count = 1,
                           .folders = {{.path = ItemPath("/a/b"), .id = id + 1}},
                           .archives = 0};
}

TEST(WalkCacheTest, StartsEmptyAndHoldsOnlyWhatTheLastStepLeft) {
  WalkCache cache(400'000);
  EXPECT_EQ(cache.limit(), 400'000);
  EXPECT_TRUE(cache.copy().folders->empty());
  EXPECT_EQ(cache.copy().mark, std::nullopt);

  cache.replace({{ItemPath("/a"), folderWithID(7)}}, 42);
  // Taken before the next replace and looked at again after it, to show that a copy does not
  // follow the cache.
  const WalkCache::Contents first = cache.copy();
  EXPECT_EQ(first.mark, 42u);
  EXPECT_EQ(*first.folders, (WalkCache::Listings{{ItemPath("/a"), folderWithID(7)}}));

  // The old listings are dropped whole; a copy taken before keeps what it was given.
  cache.replace({{ItemPath("/c"), folderWithID(9)}}, std::nullopt);
  EXPECT_EQ(cache.copy().mark, std::nullopt);
  EXPECT_EQ(*cache.copy().folders, (WalkCache::Listings{{ItemPath("/c"), folderWithID(9)}}));
  EXPECT_EQ(first.folders->count(ItemPath("/a")), 1u);

  cache.clear();
  EXPECT_TRUE(cache.copy().folders->empty());
  EXPECT_EQ(cache.copy().mark, std::nullopt);
}

// One thread replaces and clears the cache while another copies it. Each copy must hold listings
// and a mark from the same step.
TEST(WalkCacheTest, ListingsAndMarkAreCopiedTogether) {
  WalkCache cache(10);
  std::atomic<bool> done = false;
  std::atomic<int> torn = 0;
  std::thread reader([&] {
    while (!done) {
      const WalkCache::Contents contents = cache.copy();
      const bool marked = contents.mark.has_value();
      // The mark was written as the id of the only listing, so the two must agree. The size is
      // checked first, which keeps an empty map from being read at its beginning.
      if (marked &&
          (contents.folders->size() != 1 || contents.folders->begin()->second.id != *contents.mark))
        ++torn;
      // A copy without a mark can only come from the empty cache, so any listing in it belongs to
      // another step.
      if (!marked && !contents.folders->empty()) ++torn;
    }
  });
  for (std::uint64_t mark = 1; mark <= 2000; ++mark) {
    cache.replace({{ItemPath("/a"), folderWithID(mark)}}, mark);
    // Clearing after every third step makes the reader meet the change between full and empty as
    // well, not only from one mark to the next.
    if (mark % 3 == 0) cache.clear();
  }
  // The reader loops until this is set. The count is checked only after the join, when it can no
  // longer change.
  done = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace tarvik
