/*
 * Collects the app bundles under the application folders and tells which of them own an
 * identifier, name or path. `scan` walks the folders and hands the result to the constructor,
 * which builds the place indexes behind `holding` and `withIDBeginning` at once; the indexes of
 * whole identities wait for the first call of `byText`. Text keys are lower-cased both when stored
 * and when looked up. `otherOwner` and `accountsFor` try these exact look-ups first and then walk
 * the list for identifiers that begin with an app's id.
 */
#include "RimvaleCore/apps/installed_apps.h"

#include <algorithm>
#include <utility>

#include "base/text.h"

namespace rimvale {
namespace {

// Counted from 0 at an application folder: with 1, "Applications/A/B/X.app" is found, but
// "Applications/A/B/C/X.app" is not, because C is met at depth 2.
constexpr int kDeepestFolderLevel = 1;

// One scan serves all the application folders, so `read_` also catches a bundle reached again
// through overlapping ones.
class Scan {
 public:
  Scan(const FileSystem& fs, const BundleReader& reader) : fs_(fs), reader_(reader) {}

  void walk(const ItemPath& folder, int depth) {
    for (const Node& child : fs_.children(folder)) {
      if (!child.isFolder()) continue;
      const std::string name = child.path.name();
      if (base::lowercased(name).ends_with(".app")) {
        // Recorded before reading, so a bundle that gives no identity is not tried again.
        if (!read_.insert(child.path).second) continue;
        if (auto app = reader_.read(child)) apps_.push_back(std::move(*app));
      } else if (depth <= kDeepestFolderLevel && !name.starts_with(".")) {
        walk(child.path, depth + 1);
      }
    }
  }

  // Moves the list out, so it is called once, after the last walk.
  InstalledApps::Apps take() { return std::move(apps_); }

 private:
  const FileSystem& fs_;
  const BundleReader& reader_;
  InstalledApps::Apps apps_;
  std::set<ItemPath> read_;
};

// The identity given for software that is known to be installed outside the app folders.
AppIdentity installedElsewhere(std::string_view id) {
  // No scanned bundle can have the path "/", since its folder name must end in ".app", so this
  // path tells such an identity apart.
  return AppIdentity{.path = ItemPath("/"),
                     .bundleID = std::string(id),
                     .name = std::string(id),
                     .signature = SignatureFacts::unsigned_,
                     .nestedIDs = {},
                     .helperTools = {},
                     .systemExtensions = {},
                     .source = AppSource::other,
                     .architectures = {"arm64"},
                     .ownedByRoot = false,
                     .modified = base::Date::distantPast()};
}

}  // namespace

InstalledApps::InstalledApps(Apps apps, const std::set<std::string>& alsoKnown)
    : apps_(std::move(apps)) {
  for (const auto& id : alsoKnown) alsoKnown_.insert(base::lowercased(id));
  // The indexes hold places rather than pointers, so they stay right when the object is copied.
  // Places are added in ascending order, which leaves each list sorted.
  for (std::size_t place = 0; place < apps_.size(); ++place) {
    std::string storage;
    byPath_[std::string(apps_[place].path.composed(storage))].push_back(place);
    placesByID_[base::lowercased(apps_[place].bundleID)].push_back(place);
  }
}

const InstalledApps::ByText& InstalledApps::byText() const {
  // Threads that arrive during the first call wait until the index is complete. The flag lives
  // beside the index in the shared `ByText`, so a copy neither builds it again nor sees it half
  // made.
  std::call_once(byText_->made, [this] {
    ByText& index = *byText_;
    for (const AppIdentity& app : apps_) {
      index.byID[base::lowercased(app.bundleID)].push_back(app);
      for (const auto& id : app.nestedIDs) index.byNested[base::lowercased(id)].push_back(app);
      for (const auto& group : app.signature.groups)
        index.byGroup[base::lowercased(group)].push_back(app);
      for (const auto& name : app.names()) index.byName[base::lowercased(name)].push_back(app);
    }
  });
  return *byText_;
}

InstalledApps InstalledApps::scan(const Roots& roots, const FileSystem& fs,
                                  const BundleReader& reader,
                                  const std::set<std::string>& alsoKnown) {
  Scan scan(fs, reader);
  for (const ItemPath& folder : roots.allApplicationFolders()) scan.walk(folder, 0);
  return InstalledApps(scan.take(), alsoKnown);
}

const InstalledApps::Apps& InstalledApps::listed(const Index& index, std::string_view key) {
  // An empty list that outlives every call, so a miss can be returned by reference too.
  static const Apps kNone;
  const auto found = index.find(base::lowercased(key));
  return found == index.end() ? kNone : found->second;
}

const InstalledApps::Apps& InstalledApps::appsWithID(std::string_view id) const {
  return listed(byText().byID, id);
}

const InstalledApps::Apps& InstalledApps::appsDeclaring(std::string_view id) const {
  return listed(byText().byNested, id);
}

const InstalledApps::Apps& InstalledApps::appsInGroup(std::string_view group) const {
  return listed(byText().byGroup, group);
}

const InstalledApps::Apps& InstalledApps::appsNamed(std::string_view name) const {
  return listed(byText().byName, name);
}

std::optional<AppIdentity> InstalledApps::otherOwner(std::string_view id,
                                                     const AppIdentity& besides) const {
  const std::string key = base::lowercased(id);
  const std::string judged = base::lowercased(besides.bundleID);
  // Both the path and the id must differ, so a second copy of the judged app is not another owner.
  const auto isOther = [&](const AppIdentity& app) {
    return app.path != besides.path && base::lowercased(app.bundleID) != judged;
  };
  for (const Apps* candidates : {&appsWithID(key), &appsDeclaring(key)}) {
    const auto found = std::ranges::find_if(*candidates, isOther);
    if (found != candidates->end()) return *found;
  }
  // The judged app's own id is never handed to software elsewhere. The callback gets the
  // identifier as given, not in lower case.
  if (key != judged && knownElsewhere(id)) return installedElsewhere(id);

  const std::size_t judgedLength = base::graphemeCount(judged);
  const AppIdentity* owner = nullptr;
  std::size_t ownerLength = 0;
  for (const AppIdentity& app : apps_) {
    const std::string lower = base::lowercased(app.bundleID);
    const std::size_t length = base::graphemeCount(lower);
    // For "org.demo.suite.agent.helper" judged against "org.demo.suite" (14 characters),
    // "org.demo" (8) is too short to count, while "org.demo.suite.agent" (20) wins. The added "."
    // keeps "org.demo.suite" from claiming "org.demo.suites.x". Of two copies with the same id,
    // the first stays.
    if (isOther(app) && length > judgedLength && key.starts_with(lower + ".") &&
        length > ownerLength) {
      owner = &app;
      ownerLength = length;
    }
  }
  if (owner == nullptr) return std::nullopt;
  return *owner;
}

// Only the path is compared, so another copy of the same app counts here, unlike in `otherOwner`.
bool InstalledApps::sharesName(const AppIdentity& app) const {
  return std::ranges::any_of(app.names(), [&](const std::string& name) {
    return std::ranges::any_of(appsNamed(name),
                               [&](const AppIdentity& other) { return other.path != app.path; });
  });
}

std::vector<std::size_t> InstalledApps::holding(const ItemPath& path) const {
  std::vector<std::size_t> places;
  // Without this, the look-up of the root below would make the root a holder of itself.
  if (path.isRoot()) return places;
  const auto add = [&](std::string_view folder) {
    if (const auto found = byPath_.find(folder); found != byPath_.end())
      places.insert(places.end(), found->second.begin(), found->second.end());
  };
  // The folders that hold a path are the root and the texts before each later "/" in it.
  add(ItemPath().string());
  std::string storage;
  // Found by the text in canonical composition, under which one folder is kept however its
  // name's accented letters are spelled.
  const std::string_view text = path.composed(storage);
  // "/Applications/A.app/Contents" is looked up as "/Applications" and "/Applications/A.app". The
  // whole path is left out, so an app does not hold its own folder.
  for (std::size_t cut = text.find('/', 1); cut != std::string_view::npos;
       cut = text.find('/', cut + 1))
    add(text.substr(0, cut));
  // Each list found is ascending, but they are joined from the outermost folder inwards, so the
  // whole needs sorting.
  std::sort(places.begin(), places.end());
  return places;
}

std::vector<std::size_t> InstalledApps::withIDBeginning(std::string_view lowerText) const {
  std::vector<std::size_t> places;
  const auto add = [&](std::string_view id) {
    if (const auto found = placesByID_.find(id); found != placesByID_.end())
      places.insert(places.end(), found->second.begin(), found->second.end());
  };
  // The ids that begin the text are the text itself and the texts before each "." in it.
  add(lowerText);
  // For "a.b.c" this looks up "a" and then "a.b", one hash look-up for each dot instead of a
  // comparison with every app.
  for (std::size_t dot = lowerText.find('.'); dot != std::string_view::npos;
       dot = lowerText.find('.', dot + 1))
    add(lowerText.substr(0, dot));
  std::sort(places.begin(), places.end());
  return places;
}

bool InstalledApps::accountsFor(std::string_view id) const {
  const std::string key = base::lowercased(id);
  if (alsoKnown_.contains(key) || !appsWithID(key).empty() || !appsDeclaring(key).empty() ||
      !appsInGroup(key).empty())
    return true;
  // Expects a lower-cased id: `alsoKnown_` was lower-cased by the constructor, while the apps' ids
  // are lower-cased as they are passed in.
  const auto prefixes = [&](const std::string& lowerID) { return key.starts_with(lowerID + "."); };
  return std::ranges::any_of(
             apps_,
             [&](const AppIdentity& app) { return prefixes(base::lowercased(app.bundleID)); }) ||
         std::ranges::any_of(alsoKnown_, prefixes);
}

}  // namespace rimvale
