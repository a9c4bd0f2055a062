/*
 * Works on copies of the Dock's preferences, so the caller's dictionary never changes and must be
 * replaced by the result. `tilesOf` supplies the checked list to `has`, `removing` and `adding`;
 * the last two put a new list back through `withTiles`. The byte strings `removing` returns are
 * what `adding` takes to restore the tiles.
 */
#include "RimvaleCore/removal/dock_tiles.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/text.h"

namespace rimvale {
namespace {

constexpr const char* kPersistentApps = "persistent-apps";

// The tile list: empty unless "persistent-apps" is an array of dictionaries only.
base::PlistArray tilesOf(const base::PlistDictionary& preferences) {
  const auto found = preferences.find(kPersistentApps);
  if (found == preferences.end()) return {};
  const base::PlistArray* tiles = found->second.array();
  // One entry that is no dictionary makes the whole list count as empty. `belongsTo` relies on
  // this when it uses `tile.dictionary()` without a null test.
  if (tiles == nullptr || !std::ranges::all_of(*tiles, [](const base::PlistValue& tile) {
        return tile.dictionary() != nullptr;
      })) {
    return {};
  }
  return *tiles;
}

// `lowID` must already be lower-cased, since only the tile's side is lowered here.
bool belongsTo(const base::PlistValue& tile, const std::string& lowID) {
  const auto data = tile.dictionary()->find("tile-data");
  if (data == tile.dictionary()->end() || data->second.dictionary() == nullptr) return false;
  const auto id = data->second.dictionary()->find("bundle-identifier");
  if (id == data->second.dictionary()->end() || id->second.string() == nullptr) return false;
  return base::lowercased(*id->second.string()) == lowID;
}

base::PlistDictionary withTiles(base::PlistDictionary preferences, base::PlistArray tiles) {
  preferences.insert_or_assign(kPersistentApps, std::move(tiles));
  return preferences;
}

}  // namespace

bool DockTiles::has(std::string_view bundleID, const base::PlistDictionary& preferences) {
  const std::string lowID = base::lowercased(bundleID);
  return std::ranges::any_of(tilesOf(preferences),
                             [&](const base::PlistValue& tile) { return belongsTo(tile, lowID); });
}

DockTiles::Removal DockTiles::removing(std::string_view bundleID,
                                       const base::PlistDictionary& preferences) {
  const std::string lowID = base::lowercased(bundleID);
  base::PlistArray kept;
  Removal removal;
  // `tilesOf` returns a copy, so moving tiles out of it leaves `preferences` whole for the call to
  // `withTiles` below.
  for (base::PlistValue& tile : tilesOf(preferences)) {
    if (!belongsTo(tile, lowID)) {
      kept.push_back(std::move(tile));
    } else if (std::optional<base::Bytes> data = base::binaryPlist(tile)) {
      removal.tiles.push_back(std::move(*data));
    }
  }
  removal.preferences = withTiles(preferences, std::move(kept));
  return removal;
}

base::PlistDictionary DockTiles::adding(const std::vector<base::Bytes>& tiles,
                                        const base::PlistDictionary& preferences) {
  base::PlistArray list = tilesOf(preferences);
  for (const base::Bytes& data : tiles) {
    std::optional<base::PlistValue> tile = base::parsePlist(data);
    // Tiles go to the end in the given order, not to their former places, and one already in the
    // list is added again.
    if (tile && tile->dictionary() != nullptr) list.push_back(std::move(*tile));
  }
  return withTiles(preferences, std::move(list));
}

}  // namespace rimvale
