/*
 * Decides whether a request to the privileged helper may be carried out, and derives the names
 * both sides use from one application identifier. `check` judges the identifiers first and then,
 * for `trash` and `size`, hands over to `checkPath`, which goes from the path's form and place to
 * the item on disk and last to the identifier the item carries. The first failing test gives the
 * refusal, so the order decides which one a caller sees. A policy keeps no state between requests.
 */
#include "RimvaleCore/removal/helper_policy.h"

#include <array>
#include <cmath>
#include <utility>

#include "RimvaleCore/leftovers/id_rules.h"
#include "base/text.h"

namespace rimvale {
namespace {

constexpr std::array kAllowedLibraryFolders{
    "LaunchDaemons",       "LaunchAgents", "PrivilegedHelperTools", "Extensions",
    "Application Support", "Caches",       "Preferences",           "Logs"};
// The order matters, as each ending is tried once: `a.trashwatch.helper` comes down to `a`, while
// `a.helper.trashwatch` stops at `a.helper`.
constexpr std::array kCompanionEndings{".helper", ".trashwatch", ".findersync", ".apptests"};
constexpr std::size_t kLongestID = 255;
// A recorded modification time must lie this close to the node's.
constexpr double kTimeTolerance = 0.001;

std::optional<std::string_view> runningBundleID() {
#ifdef RIMVALE_BUNDLE_ID
  return std::string_view(RIMVALE_BUNDLE_ID);
#else
  return std::nullopt;
#endif
}

bool isPolicyID(std::string_view text) {
  return !text.starts_with("-") && IDRules::looksLikeID(text) &&
         base::graphemeCount(text) <= kLongestID;
}

// The target carries the identifier: it is the identifier or lies below it, ignoring case.
bool carriesID(std::string_view target, std::string_view id) {
  const std::string low = base::lowercased(target);
  const std::string lowID = base::lowercased(id);
  // The added dot makes the match end at a whole part: `com.foo` is carried by `com.foo.bar` but
  // not by `com.foobar`.
  return low == lowID || low.starts_with(lowID + ".");
}

std::optional<std::string> plistText(const std::optional<base::PlistDictionary>& plist,
                                     const std::string& key) {
  if (!plist) return std::nullopt;
  const auto found = plist->find(key);
  if (found == plist->end() || found->second.string() == nullptr) return std::nullopt;
  return *found->second.string();
}

// The identifier an item's name stands for: a kernel extension's own, a launchd job's label,
// else the name without one known ending.
std::optional<std::string> idNamedBy(const ItemPath& path, const FileSystem& fs) {
  // For kernel extensions and launchd jobs the item's own property list decides. When it is
  // missing or lacks the key the result is nothing, without falling back to the file name, and
  // `checkPath` then refuses with `noMatch`.
  const std::string name = path.name();
  if (name.ends_with(".kext")) {
    return plistText(fs.plist(path.appending(std::vector<std::string>{"Contents", "Info.plist"})),
                     "CFBundleIdentifier");
  }
  const std::string folder = path.parent().name();
  if (folder == "LaunchDaemons" || folder == "LaunchAgents") {
    return plistText(fs.plist(path), "Label");
  }
  return IDRules::stem(name, false);
}

// Whether some prefix of the path from "/" down, the path itself included, is a link.
bool linkFromRoot(const ItemPath& path, const FileSystem& fs) {
  ItemPath walked("/");
  for (const std::string& component : path.components()) {
    walked = walked.appending(component);
    // A part that does not exist is no link and is passed over; `checkPath` reports a missing item
    // later as `notFound`.
    const auto node = fs.node(walked);
    if (node && node->isLink()) return true;
  }
  return false;
}

bool openToOtherWriters(const Node& folder) {
  // Mode 0775 counts as open because the group may write; 01777 does not, since in a sticky folder
  // only an entry's owner, the folder's owner or root may rename or delete it.
  return (folder.mode & 022) != 0 && (folder.mode & 01000) == 0;
}

bool sameAsRecorded(const HelperRequest& request, const Node& node) {
  // A request that lacks any of the three values counts as changed, so a partial record never lets
  // an item be trashed.
  return request.fileID && request.bytes && request.modified && *request.fileID == node.fileID &&
         *request.bytes == node.bytes &&
         std::fabs(*request.modified - node.modified.unixSeconds()) < kTimeTolerance;
}

}  // namespace

std::string HelperPolicy::appID(std::optional<std::string_view> id, std::string_view release) {
  if (!id) return std::string(release);
  std::string_view left = *id;
  for (const std::string_view ending : kCompanionEndings) {
    if (left.ends_with(ending)) left.remove_suffix(ending.size());
  }
  // With release `com.a.app`, `com.a.app.debug.helper` gives `com.a.app.debug`, but
  // `com.a.other.helper` gives the release.
  if (left == std::string(release) + ".debug") return std::string(left);
  return std::string(release);
}

const std::string& HelperPolicy::appID() {
  static const std::string id = appID(runningBundleID(), releaseID);
  return id;
}

const std::string& HelperPolicy::machService() {
  static const std::string service = appID() + ".helper";
  return service;
}

const std::string& HelperPolicy::callerRequirement() {
  static const std::string requirement = "anchor apple generic and identifier \"" + appID() +
                                         "\" and certificate leaf[subject.OU] = \"" +
                                         std::string(teamID) + "\"";
  return requirement;
}

// Members are initialised in the order they are declared, and `safety_` reads `roots_` while
// `denied_` reads `safety_`; reordering the declarations could read a member not yet built.
HelperPolicy::HelperPolicy(Roots roots, bool rootParents)
    : roots_(std::move(roots)),
      safety_(roots_),
      rootParents_(rootParents),
      denied_(safety_.denied()) {}

std::vector<ItemPath> HelperPolicy::allowedParents() const {
  std::vector<ItemPath> parents;
  for (const char* folder : kAllowedLibraryFolders) {
    parents.push_back(roots_.localLibrary.appending(folder));
  }
  parents.insert(parents.end(), roots_.binaries.begin(), roots_.binaries.end());
  return parents;
}

std::optional<HelperRefusal> HelperPolicy::check(const HelperRequest& request,
                                                 const FileSystem& fs) const {
  if (!isPolicyID(request.bundleID)) return HelperRefusal::notAnID;
  if (base::lowercased(request.bundleID).starts_with("com.apple.")) return HelperRefusal::appleID;
  std::optional<std::string> target;
  switch (request.verb) {
    case HelperVerb::version:
      // Even `version` needs a usable bundle identifier, since both tests above come first.
      return std::nullopt;
    case HelperVerb::trash:
    case HelperVerb::size:
      return checkPath(request, fs);
    case HelperVerb::stopService:
      target = request.label;
      break;
    case HelperVerb::forgetReceipt:
      target = request.receipt;
      break;
  }
  if (!target || !isPolicyID(*target)) return HelperRefusal::notAnID;
  if (!carriesID(*target, request.bundleID)) return HelperRefusal::noMatch;
  return std::nullopt;
}

std::optional<HelperRefusal> HelperPolicy::checkPath(const HelperRequest& request,
                                                     const FileSystem& fs) const {
  if (!request.path || !request.path->starts_with("/")) return HelperRefusal::notAbsolute;
  const ItemPath path(*request.path);
  if (path.hasDotParts()) return HelperRefusal::dotParts;
  // This precedes the tests of place below, which compare the path as written and would say
  // nothing of where a link leads.
  if (linkFromRoot(path, fs)) return HelperRefusal::link;
  if (denied_.contains(path)) return HelperRefusal::denied;
  if (path.isSameOrInside(roots_.system) || path.isSameOrInside(ItemPath("/System"))) {
    return HelperRefusal::denied;
  }
  if (path.isInside(roots_.users) && !path.isSameOrInside(roots_.home)) {
    return HelperRefusal::denied;
  }
  std::optional<ItemPath> parent;
  for (const ItemPath& allowed : allowedParents()) {
    if (path.isInside(allowed)) {
      parent = allowed;
      break;
    }
  }
  // An allowed folder does not lie inside itself, so it cannot be the item on its own account.
  // Below `/Library/Caches`, `a/b` is within the two levels and `a/b/c` is not.
  if (!parent || path.depth() > parent->depth() + 2) return HelperRefusal::outsideAllowed;
  const auto node = fs.node(path);
  if (!node) return HelperRefusal::notFound;
  if (const auto refusal = checkFolders(path, *parent, fs)) return refusal;
  if (request.verb == HelperVerb::trash && !sameAsRecorded(request, *node)) {
    return HelperRefusal::changed;
  }
  const auto id = idNamedBy(path, fs);
  if (!id || !carriesID(*id, request.bundleID)) return HelperRefusal::noMatch;
  return std::nullopt;
}

// With `rootParents`, each folder from the item's own up to its allowed parent must exist, be
// root's and be closed to group and others unless sticky.
std::optional<HelperRefusal> HelperPolicy::checkFolders(const ItemPath& path,
                                                        const ItemPath& parent,
                                                        const FileSystem& fs) const {
  if (!rootParents_) return std::nullopt;
  for (ItemPath folder = path.parent(); folder.depth() >= parent.depth();
       folder = folder.parent()) {
    const auto node = fs.node(folder);
    if (!node || node->owner != 0 || openToOtherWriters(*node))
      return HelperRefusal::outsideAllowed;
    // The root has no folder above it, so the walk must end here even while the depth test still
    // holds.
    if (folder.isRoot()) break;
  }
  return std::nullopt;
}

}  // namespace rimvale
