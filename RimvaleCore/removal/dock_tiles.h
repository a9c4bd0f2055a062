#ifndef TARVIK_RIMVALECORE_REMOVAL_DOCK_TILES_H_
#define TARVIK_RIMVALECORE_REMOVAL_DOCK_TILES_H_

// An app's tiles in the Dock's preferences (the dictionary of its preferences file): finding
// them, taking them out as binary property lists to keep in the journal, and putting kept
// tiles back. Only "persistent-apps" is read or written; every other entry is carried along.
// A tile belongs to the app whose bundle identifier its "tile-data" names, ignoring case.

#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/plist.h"

namespace rimvale {

class DockTiles {
 public:
  DockTiles() = delete;

  struct Removal {
    base::PlistDictionary preferences;  // without the app's tiles
    std::vector<base::Bytes> tiles;     // the app's tiles, in Dock order
  };

  static bool has(std::string_view bundleID, const base::PlistDictionary& preferences);
  // The preferences with the app's tiles taken out; "persistent-apps" is always set (an empty
  // array when it was missing or unreadable). A tile that cannot be written is still taken out.
  static Removal removing(std::string_view bundleID, const base::PlistDictionary& preferences);
  // The preferences with the tiles appended; data that is no dictionary property list adds
  // nothing.
  static base::PlistDictionary adding(const std::vector<base::Bytes>& tiles,
                                      const base::PlistDictionary& preferences);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_REMOVAL_DOCK_TILES_H_
