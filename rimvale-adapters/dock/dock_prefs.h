#ifndef TARVIK_RIMVALE_ADAPTERS_DOCK_DOCK_PREFS_H_
#define TARVIK_RIMVALE_ADAPTERS_DOCK_DOCK_PREFS_H_

// The Dock's list of kept apps ("persistent-apps") in the Dock preferences of the Mac's user,
// with the tile operations of `DockTiles` on it: whether an app has a tile, taking its tiles out
// (handed back as binary property lists for the journal) and putting kept tiles back at the
// end. Each operation reads the preferences afresh; nothing is kept between calls. Two
// operations at once can lose each other's change: callers run them one at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "base/bytes.h"
#include "base/plist.h"
#include "platform/mac_tools/mac_tool_table.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace rimvale {

struct DockPrefs {
  // The preferences, or nothing when they cannot be read.
  std::function<std::optional<base::PlistDictionary>()> read;
  // Stores changed preferences; whether they were stored.
  std::function<bool(const base::PlistDictionary&)> write;

  static constexpr std::string_view kKillall = "/usr/bin/killall";
  // Runs killall with the arguments; its answer is not looked at.
  using Killall = std::function<void(const std::vector<std::string>& arguments)>;
  // What `tools` gives for killall: its stand-in, which signals nothing, never the host's own.
  static Killall liveKillall(platform::MacTools tools = platform::MacTools::live());

  // The preferences file of the user's domain "com.apple.dock" on the Mac's disk,
  // "<home>/Library/Preferences/com.apple.dock.plist". `read` gives "persistent-apps" alone,
  // when it is an array of dictionaries. `write` reads the file again and replaces only
  // "persistent-apps" (a file that is there but no dictionary, or preferences without that
  // array, are not written), writes a binary property list atomically, then runs killall
  // "Dock" so that the Dock reads the new list.
  static DockPrefs live(std::shared_ptr<const DiskFileSystem> disk, const Roots& roots,
                        Killall killall = liveKillall());
  // A property-list file at `path` of the disk: `read` gives its dictionary, `write` stores the
  // dictionary whole as a binary property list, atomically. Nothing is restarted.
  static DockPrefs file(std::shared_ptr<const DiskFileSystem> disk, ItemPath path);

  // Unreadable preferences: false.
  bool has(std::string_view bundleID) const;
  // The app's tiles, taken out, in Dock order; nothing, and nothing written, when the
  // preferences cannot be read, the app has no tile or the write fails.
  std::optional<std::vector<base::Bytes>> remove(std::string_view bundleID) const;
  // Appends the tiles (blobs that are no dictionary are skipped) and writes, an empty list
  // too; false when the preferences cannot be read or the write fails.
  bool putBack(const std::vector<base::Bytes>& tiles) const;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_DOCK_DOCK_PREFS_H_
