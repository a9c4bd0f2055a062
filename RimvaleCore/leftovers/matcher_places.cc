// The walk's own places: the Library places, makers' folders, a web app's places, group
// containers, crash reports, temporary folders and links to the bundle.

#include <algorithm>
#include <string>

#include "CrandleKit/store/store_folders.h"
#include "RimvaleCore/leftovers/common_names.h"
#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "base/json.h"
#include "base/text.h"
#include "base/utf8.h"

namespace rimvale {
namespace {

// A crash report names its app in the JSON object on its first line, within this many bytes.
constexpr std::size_t kCrashReportLimit = 4096;

// Without the size check a shorter text would make the subtraction wrap around and `substr` throw.
// Case matters here, so a caller that accepts any case lowers the text first.
bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool isPlainFile(const Node& node) { return node.kind == Node::Kind::file; }

// Blank lines at the start are skipped. A first line that is empty, is not a JSON object or has no
// text under "bundleID" gives nothing; so does one cut off by the read limit, because half an
// object does not parse.
std::optional<std::string> crashReportBundleID(const base::Bytes& bytes) {
  const std::string text = base::repairUtf8(bytes);
  std::size_t start = 0;
  while (start < text.size() && text[start] == '\n') ++start;
  // Without a further line break `end` is npos, and the `substr` below then simply takes the rest
  // of the text.
  const std::size_t end = text.find('\n', start);
  const std::string_view first = std::string_view(text).substr(start, end - start);
  if (first.empty()) return std::nullopt;
  const std::optional<base::Json> json = base::parseJson(first);
  if (!json || !json->is_object()) return std::nullopt;
  auto id = json->find("bundleID");
  if (id == json->end() || !id->is_string()) return std::nullopt;
  return id->get<std::string>();
}

}  // namespace

// Each entry is tried by identifier first, then as a maker's folder, and last by name, from the
// strongest evidence to the weakest. The first two record certain hits, the name only a likely
// one.
void Matcher::Builder::addLibraryPlaces(const ItemPath& library) {
  const bool user = library == userLibrary();
  for (const LibraryPlace& place : places()) {
    if (place.userOnly && !user) continue;
    const ItemPath folder(library.string() + "/" + std::string(place.folder));
    if (!canRead(folder)) continue;
    for (const Node& node : fs->children(folder)) {
      const std::string name = node.path.name();
      // The name is lowered first, so "A.PLIST" passes; a folder with such a name does not.
      if (place.plistOnly && !(isPlainFile(node) && endsWith(base::lowercased(name), ".plist"))) {
        continue;
      }
      if (auto hit = IDRules::classify(name, app, installed(), place.hostSuffix)) {
        add(node.path, place.kind, Tier::certain, hit->first, hit->second);
        continue;
      }
      // In "Caches/Acme/com.acme.tool" the folder "Acme" is no identifier, so its children are
      // searched. If one of them is the app's, the folder skips the name rule below, which could
      // otherwise offer the whole folder with other apps' files in it.
      if (isMakerPlace(place.folder) && node.isFolder() && !IDRules::looksLikeID(name)) {
        if (makerFolder(node.path, place.kind) || !place.namesRule) continue;
      }
      if (!place.namesRule) continue;
      if (std::optional<std::string> named = R3::matches(name, app, installed())) {
        add(node.path, place.kind, Tier::likely, Rule::r3, Reason::namedLike(*named));
      }
    }
  }
}

// Returns whether a child belonged to the app, even when `add` then refused that child, since the
// caller uses the answer to decide whether the name rule still applies.
bool Matcher::Builder::makerFolder(const ItemPath& folder, Kind kind) {
  const std::string own = base::lowercased(app.bundleID);
  const std::set<std::string> ids = ownIDs();
  const std::string maker = folder.name();
  bool recorded = false;
  for (const Node& child : fs->children(folder)) {
    const std::string stem = base::lowercased(IDRules::stem(child.path.name(), false));
    if (stem == own) {
      add(child.path, kind, Tier::certain, Rule::r5, Reason::makerChild(maker));
      // The dot keeps out names that merely begin alike: for com.acme.tool, "com.acme.tool.helper"
      // passes and "com.acme.toolbox" does not. A longer identifier that another installed app
      // owns is left out too.
      recorded = true;
    } else if (ids.contains(stem) || (stem.starts_with(own + ".") && IDRules::looksLikeID(stem) &&
                                      !installed().otherOwner(stem, app))) {
      add(child.path, kind, Tier::certain, Rule::r2, Reason::makerChild(maker));
      recorded = true;
    }
  }
  // The folder is shown as kept when it holds something besides the one item. With a single child
  // it is not recorded.
  if (recorded && fs->children(folder).size() >= 2) {
    add(folder, Kind::makerFolder, Tier::kept, Rule::r5, Reason::makerFolder());
  }
  return recorded;
}

// A web app is matched by its exact identifier only, in any case of letters, with no rules for
// names or makers.
void Matcher::Builder::addWebAppPlaces() {
  struct Place {
    ItemPath folder;
    Kind kind;
    bool hostSuffix;
  };
  std::vector<Place> all;
  // Only folder, kind and host suffix are taken from the table. All rows are read in the user's
  // Library, so `userOnly` makes no difference here, and `plistOnly` is not applied.
  for (const LibraryPlace& place : places()) {
    all.push_back({userLibrary().appending(place.folder), place.kind, place.hostSuffix});
  }
  all.push_back(
      {userLibrary().appending("Containers/com.apple.Safari.WebApp/Data/Library/Containers"),
       Kind::container, false});
  const std::string own = base::lowercased(app.bundleID);
  for (const Place& place : all) {
    if (!fs->isFolder(place.folder)) continue;
    if (!fs->canList(place.folder)) {
      unreadable.push_back(place.folder);
      continue;
    }
    for (const Node& child : fs->children(place.folder)) {
      if (base::lowercased(IDRules::stem(child.path.name(), place.hostSuffix)) == own) {
        add(child.path, place.kind, Tier::certain, Rule::r1, Reason::exactID(app.bundleID));
      }
    }
  }
}

// Looks up each group the app declares among the folders present. A group is certain only when no
// app that stays shares it; otherwise it is kept, with the names of the sharers as the reason.
void Matcher::Builder::addGroupContainers() {
  const ItemPath groups = userLibrary().appending("Group Containers");
  if (!canRead(groups)) return;
  const std::vector<Node> children = fs->children(groups);
  const std::string family = base::lowercased(crandle::StoreFolders::vaskelGroup);
  // The part of the group name before its first dot, compared with team identifiers below:
  // "TEAM.shared" would give "TEAM".
  const std::string familyTeam(
      crandle::StoreFolders::vaskelGroup.substr(0, crandle::StoreFolders::vaskelGroup.find('.')));
  for (const std::string& group : app.groups()) {
    const std::string lower = base::lowercased(group);
    const Node* container = nullptr;
    for (const Node& child : children) {
      // Compared in lower case, so a folder whose letters differ in case from the declared group
      // is still found.
      if (base::lowercased(child.path.name()) == lower) {
        container = &child;
        break;
      }
    }
    if (!container) continue;
    std::vector<const AppIdentity*> others;
    for (const AppIdentity& other : installed().appsInGroup(group)) {
      if (!goesToo(base::lowercased(other.bundleID))) others.push_back(&other);
    }
    const bool isFamily = lower == family;
    if (isFamily) {
      // For this one group an installed app of the same team counts as a sharer even if it does
      // not declare the group. The search through `others` keeps an app that does declare it from
      // being added twice.
      for (const AppIdentity& other : installed().apps()) {
        const bool sharer = other.teamID() == familyTeam &&
                            !goesToo(base::lowercased(other.bundleID)) &&
                            std::find(others.begin(), others.end(), &other) == others.end();
        if (sharer) others.push_back(&other);
      }
    }
    const Rule rule = isFamily ? Rule::r11 : Rule::r4;
    if (others.empty()) {
      add(container->path, Kind::groupContainer, Tier::certain, rule, Reason::group(group));
    } else if (isFamily) {
      add(container->path, Kind::groupContainer, Tier::kept, rule,
          Reason::quodlaneShared(shownNames(others)));
    } else {
      add(container->path, Kind::groupContainer, Tier::kept, rule,
          Reason::sharedGroup(shownNames(others)));
    }
  }
}

// Reports are matched by the identifier written inside them, not by file name, and those of the
// app's nested identifiers count as well. The "Retired" subfolder is searched in the same way,
// even if the folder itself cannot be listed.
void Matcher::Builder::addCrashReports(const ItemPath& folder) {
  const std::set<std::string> ids = ownIDs();
  for (const ItemPath& place : {folder, folder.appending("Retired")}) {
    if (!fs->isFolder(place)) continue;
    if (!fs->canList(place)) {
      unreadable.push_back(place);
      continue;
    }
    for (const Node& child : fs->children(place)) {
      if (!isPlainFile(child) || !endsWith(child.path.name(), ".ips")) continue;
      const std::optional<base::Bytes> bytes = fs->contents(child.path, kCrashReportLimit);
      if (!bytes) continue;
      const std::optional<std::string> id = crashReportBundleID(*bytes);
      if (id && ids.contains(base::lowercased(*id))) {
        add(child.path, Kind::crashReport, Tier::certain, Rule::r1, Reason::crashReport());
      }
    }
  }
}

// Only the direct children of each temporary folder are compared, and by identifier alone, so a
// temporary item that merely resembles the app's name is not recorded.
void Matcher::Builder::addTemporary() {
  for (const ItemPath& folder : roots().temporary) {
    if (!fs->isFolder(folder)) continue;
    if (!fs->canList(folder)) {
      unreadable.push_back(folder);
      continue;
    }
    for (const Node& child : fs->children(folder)) {
      if (auto hit = IDRules::classify(child.path.name(), app, installed(), false)) {
        add(child.path, Kind::temporary, Tier::certain, hit->first, hit->second);
      }
    }
  }
}

// Finds command-line links that would point nowhere once the bundle is gone. Real files in these
// folders are skipped, whatever their name.
void Matcher::Builder::addLinks() {
  for (const ItemPath& folder : roots().binaries) {
    if (!fs->isFolder(folder)) continue;
    if (!fs->canList(folder)) {
      unreadable.push_back(folder);
      continue;
    }
    for (const Node& child : fs->children(folder)) {
      if (!child.isLink()) continue;
      const std::optional<ItemPath> target = fs->linkTarget(child.path);
      // The dots are resolved first, so that a target such as /Applications/A.app/../B/run does
      // not count as inside. A link whose target cannot be read is passed over.
      if (target && target->resolvingDots().isInside(app.path)) {
        add(child.path, Kind::binary, Tier::certain, Rule::r9, Reason::linkToBundle());
      }
    }
  }
}

}  // namespace rimvale
