#ifndef TARVIK_RIMVALECORE_LEFTOVERS_GAMES_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_GAMES_H_

// Games installed by a game launcher: Steam keeps each in its library's "common" folder with a
// manifest beside the library, Battle.net installs each as a folder of an application folder.
// They are listed beside the apps and removed like apps through their findings.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/bundles/app_source.h"
#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/match.h"

namespace rimvale {

struct Game {
  std::string name;                  // as the launcher gives it
  AppSource source;                  // `steam` or `battleNet`
  ItemPath folder;                   // the folder that holds the game
  std::optional<ItemPath> manifest;  // the launcher's manifest file (Steam)
  std::string launcherID;            // Steam's app id; empty when there is none

  const ItemPath& id() const { return folder; }

  friend bool operator==(const Game&, const Game&) = default;
};

namespace Games {

// Steam's library folder: home/Library/Application Support/Steam/steamapps.
ItemPath steamApps(const Roots& roots);

// One game per readable "appmanifest_<id>.acf" of the Steam library, in listing order.
std::vector<Game> steam(const Roots& roots, const FileSystem& fs);

// The game of one manifest (read up to 1 MiB): it needs "name" and "installdir", the latter
// one plain name of an existing folder in `common`; nothing otherwise.
std::optional<Game> steamGame(const ItemPath& manifest, const FileSystem& fs,
                              const ItemPath& common);

// One game per folder of the application folders that holds ".build.info" and is not named
// like an app (".app"), named after the folder, application folder by application folder.
std::vector<Game> battleNet(const Roots& roots, const FileSystem& fs);

// The game as an app to remove: an unsigned identity "game.<source>.<launcher id or folder>"
// and one certain match for its folder and one for its manifest, each while it is there.
// `roots` plays no part.
Findings findings(const Game& game, const FileSystem& fs, const Roots& roots);

}  // namespace Games
}  // namespace rimvale

// The five fields in order.
template <>
struct std::hash<rimvale::Game> {
  std::size_t operator()(const rimvale::Game& game) const;
};

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_GAMES_H_
