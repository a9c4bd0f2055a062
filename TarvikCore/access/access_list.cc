/*
 * Builds the list of apps that declare access kinds, starting from folders on disk. Reading runs
 * in stages: collect bundle paths, sort them and drop repeats, read one property list per bundle,
 * file the app under each kind it declares, then sort each group by name. A bundle without a
 * readable property list goes to the unreadable list instead. The remaining methods work on the
 * finished list, and refreshing last-seen data returns a changed copy.
 */
#include "TarvikCore/access/access_list.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/plist.h"
#include "base/standard_compare.h"
#include "base/text.h"

namespace tarvik {
namespace {

bool isAppBundleName(const std::string& name) {
  const std::string lower = base::lowercased(name);
  return lower.size() >= 4 && lower.ends_with(".app");
}

// Folders only: a link, even to an app, is never followed.
void collectApps(const rimvale::FileSystem& fs, const rimvale::ItemPath& folder, bool descend,
                 std::vector<rimvale::ItemPath>& found) {
  for (const rimvale::Node& entry : fs.children(folder)) {
    if (!entry.isFolder()) continue;
    // The bundle test comes before the descent, so the search does not enter a bundle it finds.
    if (isAppBundleName(entry.path.name())) {
      found.push_back(entry.path);
    } else if (descend) {
      // Passing false stops the search one level down: Tools/Editor.app is found,
      // Tools/Old/Editor.app is not.
      collectApps(fs, entry.path, false, found);
    }
  }
}

// The property list of a regular file; a link is not read.
std::optional<base::PlistDictionary> plainFilePlist(const rimvale::FileSystem& fs,
                                                    const rimvale::ItemPath& path) {
  const std::optional<rimvale::Node> node = fs.node(path);
  if (!node || node->kind != rimvale::Node::Kind::file) return std::nullopt;
  return fs.plist(path);
}

// The Info.plist of the first inner bundle of the app's "Wrapper" folder, real folders only.
std::optional<base::PlistDictionary> wrappedInfo(const rimvale::FileSystem& fs,
                                                 const rimvale::ItemPath& app) {
  const rimvale::ItemPath wrapper = app.appending("Wrapper");
  if (!fs.isFolder(wrapper)) return std::nullopt;
  for (const rimvale::Node& entry : fs.children(wrapper)) {
    if (!entry.path.name().ends_with(".app")) continue;
    // The first name ending in .app decides: if it is no real folder, the search ends without
    // trying later entries.
    if (!entry.isFolder()) return std::nullopt;
    return plainFilePlist(fs, entry.path.appending("Info.plist"));
  }
  return std::nullopt;
}

const std::string* textValue(const base::PlistDictionary& info, std::string_view key) {
  const auto found = info.find(std::string(key));
  return found == info.end() ? nullptr : found->second.string();
}

std::string appNameOf(const base::PlistDictionary& info, const rimvale::ItemPath& app) {
  if (const std::string* name = textValue(info, "CFBundleDisplayName")) return *name;
  if (const std::string* name = textValue(info, "CFBundleName")) return *name;
  const std::string folder = app.name();
  // Cuts the four characters of the suffix, so "Notes.app" gives "Notes"; this needs a name that
  // passed isAppBundleName, since a shorter one would make the subtraction wrap around.
  return folder.substr(0, folder.size() - 4);
}

}  // namespace

std::optional<base::Date> AccessApp::notOpened(base::Date now) const {
  if (!lastSeen) return std::nullopt;
  return lastSeen->notOpened(notOpenedDays, now);
}

AccessList AccessList::read(const std::vector<rimvale::ItemPath>& apps,
                            const rimvale::FileSystem& fs, const LastSeenLookup& lastSeen) {
  std::vector<rimvale::ItemPath> bundles;
  for (const rimvale::ItemPath& folder : apps) collectApps(fs, folder, true, bundles);
  // Equal paths must stand next to each other for unique to drop them; they arise when a given
  // folder is also a direct subfolder of another given one.
  std::sort(bundles.begin(), bundles.end(),
            [](const auto& a, const auto& b) { return a.string() < b.string(); });
  bundles.erase(std::unique(bundles.begin(), bundles.end()), bundles.end());

  AccessList list;
  std::map<AccessKind, std::vector<AccessApp>> collected;
  for (const rimvale::ItemPath& app : bundles) {
    std::optional<base::PlistDictionary> info =
        plainFilePlist(fs, app.appending(std::vector<std::string>{"Contents", "Info.plist"}));
    if (!info) info = wrappedInfo(fs, app);
    if (!info) {
      list.unreadable.push_back(app);
      continue;
    }
    const std::string name = appNameOf(*info, app);
    std::optional<std::string> bundleID;
    if (const std::string* id = textValue(*info, "CFBundleIdentifier")) bundleID = *id;
    const std::optional<rimvale::LastSeen> seen = lastSeen(app, bundleID);
    for (AccessKind kind : base::allCases<AccessKind>()) {
      for (std::string_view key : usageKeys(kind)) {
        const std::string* why = textValue(*info, key);
        if (why == nullptr) continue;
        collected[kind].push_back(AccessApp{
            .name = name, .path = app, .bundleID = bundleID, .why = *why, .lastSeen = seen});
        // One entry per kind is enough; without the break an app with three file keys would appear
        // three times in that group.
        break;
      }
    }
  }
  for (AccessKind kind : base::allCases<AccessKind>()) {
    // Indexing creates an empty group for a kind nobody declares, so the result has a group for
    // each kind.
    std::vector<AccessApp>& group = collected[kind];
    // The apps arrived in path order, and a stable sort keeps that order among equal names.
    std::stable_sort(group.begin(), group.end(), [](const AccessApp& a, const AccessApp& b) {
      return base::localizedStandardCompare(a.name, b.name) < 0;
    });
    list.groups.push_back(AccessGroup{.kind = kind, .apps = std::move(group)});
  }
  return list;
}

AccessGroup AccessList::group(AccessKind kind) const {
  for (const AccessGroup& group : groups) {
    if (group.kind == kind) return group;
  }
  return AccessGroup{.kind = kind, .apps = {}};
}

std::vector<std::string> AccessList::bundleIDs() const {
  std::set<std::string> ids;
  for (const AccessGroup& group : groups) {
    for (const AccessApp& app : group.apps) {
      if (app.bundleID) ids.insert(*app.bundleID);
    }
  }
  return {ids.begin(), ids.end()};
}

AccessList AccessList::seen(const LastSeenLookup& lookup) const {
  AccessList result = *this;
  std::map<std::string, std::optional<rimvale::LastSeen>> answers;
  for (AccessGroup& group : result.groups) {
    for (AccessApp& app : group.apps) {
      // try_emplace leaves an existing answer alone, and an empty answer is stored as well, so an
      // app under several kinds gets one lookup and the same result in each.
      auto [found, added] = answers.try_emplace(app.path.string());
      if (added) found->second = lookup(app.path, app.bundleID);
      app.lastSeen = found->second;
    }
  }
  return result;
}

}  // namespace tarvik
