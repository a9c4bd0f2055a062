/*
 * Finds the games that Steam and Battle.net have put on disk and turns a chosen one into the
 * findings that removal works on. For Steam, each child of the library goes through `steamGame`,
 * which parses the manifest and accepts it when it leads to an existing game folder; for
 * Battle.net a marker file inside the folder is enough. Both ways end in the same `Game`, whose
 * optional manifest and possibly empty launcher id carry the difference on into `findings`. No
 * state is kept between calls, and the disk is reached through the `FileSystem` passed in.
 */
#include "RimvaleCore/leftovers/games.h"

#include <utility>

#include "RimvaleCore/leftovers/stand_in.h"
#include "RimvaleCore/leftovers/vdf.h"
#include "base/hash.h"
#include "base/utf8.h"

namespace rimvale::Games {
namespace {

// Steam reads no more of a manifest than this.
constexpr std::size_t kManifestLimit = 1'048'576;

// The text between the two ends is not looked at, so "appmanifest_.acf" passes as well as
// "appmanifest_620.acf"; the app id is later taken from the contents, not from this name.
bool isManifestName(const std::string& name) {
  return name.starts_with("appmanifest_") && name.ends_with(".acf");
}

}  // namespace

ItemPath steamApps(const Roots& roots) {
  return roots.library().appending({"Application Support", "Steam", "steamapps"});
}

std::vector<Game> steam(const Roots& roots, const FileSystem& fs) {
  const ItemPath library = steamApps(roots);
  const ItemPath common = library.appending("common");
  std::vector<Game> games;
  for (const Node& child : fs.children(library)) {
    if (auto game = steamGame(child.path, fs, common)) games.push_back(std::move(*game));
  }
  return games;
}

std::optional<Game> steamGame(const ItemPath& manifest, const FileSystem& fs,
                              const ItemPath& common) {
  if (!isManifestName(manifest.name())) return std::nullopt;
  const std::optional<base::Bytes> bytes = fs.contents(manifest, kManifestLimit);
  if (!bytes) return std::nullopt;
  // The bytes are repaired first, so that a manifest with broken UTF-8 is still parsed instead of
  // being dropped.
  const std::map<std::string, std::string> pairs = VDF::parse(base::repairUtf8(*bytes));
  const auto name = pairs.find("name");
  const auto installDir = pairs.find("installdir");
  if (name == pairs.end() || installDir == pairs.end()) return std::nullopt;
  const std::string& folderName = installDir->second;
  // The folder name comes from a file and the folder may later be removed, so it must be one plain
  // name: "a/b" would reach below a direct child of `common`.
  if (folderName.empty() || !containsNoSlash(folderName)) return std::nullopt;
  const ItemPath folder = common.appending(folderName);
  // A name such as ".." holds no slash and passes the check above, yet would lead out of `common`;
  // the dot-part test stops it here.
  if (folder.parent() != common || folder.hasDotParts() || !fs.isFolder(folder)) {
    return std::nullopt;
  }
  // Unlike the name and the folder, the app id may be missing; the game is then listed with an
  // empty launcher id.
  const auto appID = pairs.find("appid");
  return Game{.name = name->second,
              .source = AppSource::steam,
              .folder = folder,
              .manifest = manifest,
              .launcherID = appID == pairs.end() ? "" : appID->second};
}

std::vector<Game> battleNet(const Roots& roots, const FileSystem& fs) {
  std::vector<Game> games;
  for (const ItemPath& applications : roots.applications) {
    for (const Node& child : fs.children(applications)) {
      const std::string name = child.path.name();
      // The cheap tests on kind and name come first, so the marker file is looked up just for
      // plain folders.
      if (child.kind != Node::Kind::folder || name.ends_with(".app")) continue;
      if (!fs.exists(child.path.appending(".build.info"))) continue;
      games.push_back(Game{.name = name,
                           .source = AppSource::battleNet,
                           .folder = child.path,
                           .manifest = std::nullopt,
                           .launcherID = ""});
    }
  }
  return games;
}

Findings findings(const Game& game, const FileSystem& fs, const Roots&) {
  // Games without a launcher id, which includes those from `battleNet`, share the ending "folder",
  // so their identifier alone does not tell two of them apart; the game's folder does.
  const std::string launcherID = game.launcherID.empty() ? "folder" : game.launcherID;
  Findings result{
      .app = standInIdentity(game.folder,
                             "game." + std::string(base::rawText(game.source)) + "." + launcherID,
                             game.name, game.source),
      .matches = {},
      .refused = {},
      .unreadable = {}};
  // The folder goes in first, so its match precedes that of the manifest in the result.
  std::vector<ItemPath> paths{game.folder};
  if (game.manifest) paths.push_back(*game.manifest);
  for (const ItemPath& path : paths) {
    if (auto match = standInMatch(path, Kind::game, Reason::theApp(), fs)) {
      result.matches.push_back(std::move(*match));
    }
  }
  return result;
}

}  // namespace rimvale::Games

// Takes in the same five fields that the defaulted equality of `Game` compares, so equal games
// hash alike. Keep the two in step when a field is added or dropped.
std::size_t std::hash<rimvale::Game>::operator()(const rimvale::Game& game) const {
  std::size_t seed =
      base::hashAll(game.name, std::string_view(base::rawText(game.source)), game.folder);
  base::hashOptional(seed, game.manifest);
  base::hashCombine(seed, game.launcherID);
  return seed;
}
