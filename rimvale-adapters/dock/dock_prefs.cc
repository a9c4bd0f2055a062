/*
 * Builds the read and write functions of a `DockPrefs` over a property list on the disk, and runs
 * the tile operations on top of them. `has`, `remove` and `putBack` read a dictionary first and
 * hand it to `DockTiles`; the last two then pass the changed dictionary to `write`, so they work
 * the same on the live preferences and on a plain file. For the live one, reading narrows the file
 * to its tiles and writing merges them back, both through the same shape check. The functions
 * share ownership of the disk, so it lives as long as they do.
 */
#include "rimvale-adapters/dock/dock_prefs.h"

#include <utility>

#include "RimvaleCore/removal/dock_tiles.h"
#include "platform/entry_writes.h"
#include "rimvale-adapters/tools/tool.h"

namespace rimvale {
namespace {

constexpr std::string_view kPersistentApps = "persistent-apps";
constexpr double kKillallSeconds = 10;

// Writes `preferences` at `path` of the disk as a binary property list, atomically.
bool writeBinary(const DiskFileSystem& disk, const ItemPath& path,
                 const base::PlistDictionary& preferences) {
  // Encoding and path are both settled before the disk is written, so a failure of either leaves
  // the old file as it was.
  const auto bytes = base::binaryPlist(preferences);
  const auto relative = disk.relativeOf(path);
  if (!bytes || !relative) return false;
  const auto slot = disk.folder().slot(*relative);
  // Mode 0600 keeps the file to its owner alone; a result of 0 counts as stored.
  return slot && platform::writeAtomicallyAt(*slot, base::rawText(*bytes), 0600) == 0;
}

// The "persistent-apps" array of `preferences` when it is one of dictionaries.
const base::PlistArray* keptApps(const base::PlistDictionary& preferences) {
  const auto found = preferences.find(std::string(kPersistentApps));
  if (found == preferences.end() || found->second.array() == nullptr) return nullptr;
  // One tile that is no dictionary rejects the whole array, while an empty array passes. The
  // pointer handed back points into `preferences` and is good only while that dictionary lives
  // unchanged.
  for (const auto& tile : *found->second.array()) {
    if (tile.dictionary() == nullptr) return nullptr;
  }
  return found->second.array();
}

}  // namespace

DockPrefs::Killall DockPrefs::liveKillall(platform::MacTools tools) {
  return [tools = std::move(tools)](const std::vector<std::string>& arguments) {
    // When the table has no program for killall, nothing runs and the caller is not told.
    if (const auto program = tools.program(kKillall)) {
      Tool::run(*program, arguments, {}, nullptr, kKillallSeconds);
    }
  };
}

DockPrefs DockPrefs::live(std::shared_ptr<const DiskFileSystem> disk, const Roots& roots,
                          Killall killall) {
  const ItemPath path = roots.library().appending("Preferences").appending("com.apple.dock.plist");
  return {
      .read = [disk, path]() -> std::optional<base::PlistDictionary> {
        const auto preferences = disk->plist(path);
        const base::PlistArray* apps = preferences ? keptApps(*preferences) : nullptr;
        if (apps == nullptr) return std::nullopt;
        return base::PlistDictionary{{std::string(kPersistentApps), *apps}};
      },
      .write =
          [disk, path, killall = std::move(killall)](const base::PlistDictionary& changed) {
            const base::PlistArray* apps = keptApps(changed);
            if (apps == nullptr) return false;
            base::PlistDictionary preferences;
            // No file yet means starting from an empty dictionary. A file that is there but does
            // not decode ends the write, because going on would replace all its other settings
            // with the tiles alone.
            if (disk->node(path)) {
              auto kept = disk->plist(path);
              if (!kept) return false;
              preferences = std::move(*kept);
            }
            preferences.insert_or_assign(std::string(kPersistentApps), base::PlistValue(*apps));
            if (!writeBinary(*disk, path, preferences)) return false;
            // Runs only once the new file is stored, since a Dock restarted earlier would read the
            // old list. An empty `killall` is allowed and skipped.
            if (killall) killall({"Dock"});
            return true;
          },
  };
}

DockPrefs DockPrefs::file(std::shared_ptr<const DiskFileSystem> disk, ItemPath path) {
  return {
      .read = [disk, path] { return disk->plist(path); },
      .write =
          [disk, path](const base::PlistDictionary& preferences) {
            return writeBinary(*disk, path, preferences);
          },
  };
}

bool DockPrefs::has(std::string_view bundleID) const {
  const auto preferences = read();
  return preferences && DockTiles::has(bundleID, *preferences);
}

std::optional<std::vector<base::Bytes>> DockPrefs::remove(std::string_view bundleID) const {
  const auto preferences = read();
  if (!preferences) return std::nullopt;
  DockTiles::Removal removal = DockTiles::removing(bundleID, *preferences);
  // The empty check comes first, so an app without a tile never reaches `write`, which on the live
  // preferences would restart the Dock for nothing.
  if (removal.tiles.empty() || !write(removal.preferences)) return std::nullopt;
  // A member of a local is not moved by a plain return, so the move is spelled out to avoid
  // copying the blobs.
  return std::move(removal.tiles);
}

bool DockPrefs::putBack(const std::vector<base::Bytes>& tiles) const {
  const auto preferences = read();
  return preferences && write(DockTiles::adding(tiles, *preferences));
}

}  // namespace rimvale
