// An app's tiles in the Dock's preferences, taken out and put back.

#include <gtest/gtest.h>

#include <string>

#include "RimvaleCore/removal/dock_tiles.h"

namespace rimvale {
namespace {

using base::PlistArray;
using base::PlistDictionary;
using base::PlistValue;

// Checks how an app's tiles are found in, taken out of and put back into the persistent-apps list
// of a preferences dictionary. The helpers build such a dictionary from tiles in a given order,
// and the removal tests compare it whole, so a lost neighbour or a changed tilesize fails as
// surely as a missed tile. Removing hands the tiles over as binary property lists, and adding
// takes the same blobs back.
PlistValue tileOf(const std::string& id, const std::string& label) {
  return PlistDictionary{
      {"GUID", 42},
      {"tile-type", "file-tile"},
      {"tile-data", PlistDictionary{{"bundle-identifier", id}, {"file-label", label}}}};
}

const PlistValue kSpacer = PlistDictionary{{"tile-type", "spacer-tile"}};
// Has tile data but no bundle-identifier, so no ID can match it and removal has to leave it in
// place.
const PlistValue kNoID = PlistDictionary{{"tile-data", PlistDictionary{{"file-label", "x"}}}};

PlistDictionary prefsWith(PlistArray tiles) {
  return {{"persistent-apps", std::move(tiles)}, {"tilesize", 48}};
}

TEST(DockTilesTest, FindsTilesIgnoringCaseButNotPrefixes) {
  const PlistDictionary prefs = prefsWith({tileOf("com.example.Editor", "Editor"), kSpacer});
  EXPECT_TRUE(DockTiles::has("com.example.editor", prefs));
  EXPECT_FALSE(DockTiles::has("com.example", prefs));
  EXPECT_FALSE(
      DockTiles::has("com.example.Editor", prefsWith({tileOf("com.example.Editor.helper", "H")})));
  EXPECT_FALSE(DockTiles::has("com.example.Editor", {}));
}

TEST(DockTilesTest, RemovingTakesTheAppsTilesInDockOrderAndAddingPutsThemLast) {
  const PlistValue first = tileOf("com.ex.app", "Ex");
  // Differs from the requested ID in letter case, so it has to go together with the first tile.
  PlistValue second = tileOf("com.ex.APP", "Ex again");
  const PlistValue other = tileOf("com.other", "Other");
  const PlistDictionary prefs = prefsWith({first, kSpacer, other, second, kNoID});
  const DockTiles::Removal removal = DockTiles::removing("com.ex.app", prefs);
  ASSERT_EQ(removal.tiles.size(), 2u);
  for (const base::Bytes& tile : removal.tiles) {
    EXPECT_EQ(std::string(tile.begin(), tile.begin() + 8), "bplist00");
  }
  EXPECT_EQ(base::parsePlist(removal.tiles[0]), first);
  EXPECT_EQ(base::parsePlist(removal.tiles[1]), second);
  EXPECT_EQ(removal.preferences, prefsWith({kSpacer, other, kNoID}));
  // The tiles return at the end, not in their old slots: first, spacer, other, second, no-ID
  // becomes spacer, other, no-ID, first, second.
  EXPECT_EQ(DockTiles::adding(removal.tiles, removal.preferences),
            prefsWith({kSpacer, other, kNoID, first, second}));

  const DockTiles::Removal none = DockTiles::removing("com.absent", prefs);
  EXPECT_EQ(none.preferences, prefs);
  EXPECT_TRUE(none.tiles.empty());
}

TEST(DockTilesTest, MissingOrUnreadableListsAreEmpty) {
  const PlistDictionary bare{{"tilesize", 48}};
  // A missing list comes back as an empty one, even though nothing was removed.
  EXPECT_EQ(DockTiles::removing("com.ex.app", bare).preferences,
            (PlistDictionary{{"tilesize", 48}, {"persistent-apps", PlistArray{}}}));
  const PlistDictionary mixed = prefsWith({tileOf("com.ex.app", "Ex"), "not a tile"});
  // One element that is no dictionary makes the whole list count as empty, so the valid tile
  // beside it isn't found either.
  EXPECT_FALSE(DockTiles::has("com.ex.app", mixed));
}

TEST(DockTilesTest, AddingSkipsDataThatIsNoTile) {
  const PlistDictionary prefs = prefsWith({kSpacer});
  // The first blob is no property list; the second parses, but to an array instead of a
  // dictionary.
  const std::vector<base::Bytes> blobs = {
      base::Bytes{'n', 'o', 'p', 'e'},
      base::binaryPlist(PlistArray{1, 2}).value(),
  };
  EXPECT_EQ(DockTiles::adding(blobs, prefs), prefs);
}

}  // namespace
}  // namespace rimvale
