/*
 * Decides whether a path may be offered for removal. The constructor derives lower-cased sets and
 * lists from the roots, and refusal() lower-cases the path and runs its tests against them in a
 * fixed order. Outright denials come first; what is left must be a browser extension item or pass
 * the application-folder test and lie one or two levels below a known parent. The known parents
 * also go into the denied set, so a folder in which leftovers are expected is itself refused.
 */
#include "RimvaleCore/leftovers/safety.h"

#include <algorithm>

#include "RimvaleCore/leftovers/browser_extensions.h"
#include "base/text.h"

namespace rimvale {
namespace {

using Paths = std::vector<ItemPath>;

// The first 44 categories; the browsers' host folders and Chrome's older one follow.
constexpr std::array<std::string_view, 44> kPlainCategories{
    "Preferences",
    "Preferences/ByHost",
    "Caches",
    "Application Support",
    "Containers",
    "Group Containers",
    "Saved Application State",
    "Cookies",
    "HTTPStorages",
    "WebKit",
    "Logs",
    "Logs/DiagnosticReports",
    "Logs/DiagnosticReports/Retired",
    "Application Scripts",
    "Help",
    "PDF Services",
    "LaunchAgents",
    "LaunchDaemons",
    "PrivilegedHelperTools",
    "Extensions",
    "PreferencePanes",
    "Spotlight",
    "QuickLook",
    "Services",
    "Mail/Bundles",
    "ScriptingAdditions",
    "Widgets",
    "ColorPickers",
    "Audio/Plug-Ins/Components",
    "Audio/Plug-Ins/VST",
    "Audio/Plug-Ins/VST3",
    "Audio/Plug-Ins/HAL",
    "Audio/Plug-Ins/CLAP",
    "Internet Plug-Ins",
    "Input Methods",
    "Screen Savers",
    "Fonts",
    Safety::recentDocuments,
    "SyncedPreferences",
    "Autosave Information",
    "Daemon Containers",
    "Caches/com.apple.nsurlsessiond/Downloads",
    "Application Support/CrashReporter",
    "Containers/com.apple.Safari.WebApp/Data/Library/Containers",
};

// Library folders that are never removed themselves though leftovers do not lie in them.
constexpr std::array<std::string_view, 7> kDeniedLibraryFolders{
    "Mobile Documents",   "CloudStorage", "Mail", "Audio", "Audio/Plug-Ins", "Logs",
    "Application Support"};

// These are denied whatever the roots say, in addition to the places that denied() takes from
// them.
constexpr std::array<std::string_view, 15> kDeniedTopFolders{
    "/Users", "/Library", "/System", "/Applications", "/Volumes", "/usr",   "/usr/local", "/bin",
    "/sbin",  "/etc",     "/var",    "/private",      "/opt",     "/cores", "/tmp"};

// Paths that differ only in case become one entry. Look-ups in the result must use a lower-cased
// path too, or they miss.
std::unordered_set<ItemPath> lowercasedSet(const auto& paths) {
  std::unordered_set<ItemPath> low;
  for (const auto& path : paths) low.insert(path.lowercased());
  return low;
}

// An empty folder list gives false, so a rule without folders refuses nothing.
bool isSameOrInsideAny(const ItemPath& path, const Paths& folders) {
  return std::any_of(folders.begin(), folders.end(),
                     [&](const ItemPath& folder) { return path.isSameOrInside(folder); });
}

// An installer lying in Downloads or on the Desktop: a disk image, package, archive or app.
bool isInstallerName(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kEndings{"dmg", "pkg", "mpkg", "zip"};
  // This comparison is case-sensitive and relies on the lower-cased name that isUserDocument()
  // passes.
  if (name.ends_with(".app")) return true;
  const auto extension = pathExtension(name);
  return extension && std::find(kEndings.begin(), kEndings.end(), base::lowercased(*extension)) !=
                          kEndings.end();
}

}  // namespace

const std::array<std::string_view, 7>& Safety::userFolders() {
  static constexpr std::array<std::string_view, 7> kFolders{
      "Desktop", "Documents", "Downloads", "Movies", "Music", "Pictures", "Public"};
  return kFolders;
}

const std::array<std::string_view, 6>& Safety::browserHostFolders() {
  static constexpr std::array<std::string_view, 6> kFolders{
      "Google/Chrome",  "Chromium", "BraveSoftware/Brave-Browser",
      "Microsoft Edge", "Vivaldi",  "Mozilla"};
  return kFolders;
}

// The list is put together on the first call and then shared: 44 plain categories, one per browser
// host folder (6) and one more make 51. Adding a category here both allows what lies in that
// folder and denies the folder itself, through knownParents().
const std::vector<std::string>& Safety::categories() {
  static const std::vector<std::string> kCategories = [] {
    std::vector<std::string> categories(kPlainCategories.begin(), kPlainCategories.end());
    for (const std::string_view folder : browserHostFolders()) {
      categories.push_back("Application Support/" + std::string(folder) + "/NativeMessagingHosts");
    }
    categories.emplace_back("Google/Chrome/NativeMessagingHosts");
    return categories;
  }();
  return kCategories;
}

// denied() and knownParents() are called while members are still being initialised and read
// `roots_`, so `roots_` must stay declared before the sets built from them.
Safety::Safety(const Roots& roots)
    : roots_(roots),
      low_(roots.lowercased()),
      deniedLow_(lowercasedSet(denied())),
      parentsLow_(lowercasedSet(knownParents())),
      appFoldersLow_(lowercasedAll(roots.allApplicationFolders())) {
  for (const ItemPath& library : roots.libraries()) {
    syncedLow_.push_back(library.appending("Mobile Documents").lowercased());
    syncedLow_.push_back(library.appending("CloudStorage").lowercased());
  }
  for (const std::string_view name : userFolders()) {
    const std::string lowName = base::lowercased(name);
    // Both halves are lower-cased: a home of "/Users/Ann" and the name "Downloads" give
    // "/users/ann/downloads".
    userLow_.push_back({.name = lowName, .folder = low_.home.appending(lowName)});
  }
  // The extension folders keep their original case, since refusal() hands the extension test the
  // path as given and not its lower-cased form.
  const ItemPath support = roots.library().appending("Application Support");
  for (const Browser browser : base::allCases<Browser>()) {
    extensionBases_.emplace_back(browser, support.appending(dataFolder(browser)));
  }
}

std::vector<ItemPath> Safety::knownParents() const {
  Paths parents;
  for (const ItemPath& library : roots_.libraries()) {
    for (const std::string& category : categories()) parents.push_back(library.appending(category));
  }
  parents.insert(parents.end(), roots_.temporary.begin(), roots_.temporary.end());
  parents.insert(parents.end(), roots_.binaries.begin(), roots_.binaries.end());
  parents.insert(parents.end(), roots_.applications.begin(), roots_.applications.end());
  for (const ItemPath& volume : roots_.volumes) parents.push_back(volume.appending("Applications"));
  // Downloads and Desktop have to be known parents, or the installers that isUserDocument() lets
  // through would be refused by knownParentRefusal().
  parents.push_back(roots_.home.appending("Downloads"));
  parents.push_back(roots_.home.appending("Desktop"));
  const ItemPath steam = roots_.library().appending(
      std::vector<std::string>{"Application Support", "Steam", "steamapps"});
  parents.push_back(steam);
  // With "common" as a parent of its own, a folder directly in it is one level down and what lies
  // directly in that folder is two levels down; both are within reach of knownParentRefusal().
  parents.push_back(steam.appending("common"));
  return parents;
}

// The set is matched by equality, so it protects these folders themselves and says nothing of what
// lies in them. That is left to the later tests in refusal().
std::unordered_set<ItemPath> Safety::denied() const {
  std::unordered_set<ItemPath> denied{ItemPath("/"),       roots_.home,   roots_.library(),
                                      roots_.localLibrary, roots_.system, roots_.systemLibrary(),
                                      roots_.receipts,     roots_.users,  roots_.trash()};
  for (const std::string_view folder : kDeniedTopFolders) denied.emplace(folder);
  // Without this a parent nested in another, such as "Logs/DiagnosticReports" in "Logs", would
  // pass as an ordinary item of the outer one.
  for (const ItemPath& parent : knownParents()) denied.insert(parent);
  for (const ItemPath& folder : roots_.allApplicationFolders()) denied.insert(folder);
  denied.insert(roots_.volumes.begin(), roots_.volumes.end());
  for (const ItemPath& library : roots_.libraries()) {
    for (const std::string_view folder : kDeniedLibraryFolders) {
      denied.insert(library.appending(folder));
    }
  }
  for (const std::string_view folder : userFolders()) denied.insert(roots_.home.appending(folder));
  return denied;
}

std::optional<Safety::Refusal> Safety::refusal(const ItemPath& path) const {
  const ItemPath low = path.lowercased();
  // Dot parts go first because the later tests compare paths as written:
  // "/users/ann/library/caches/../mail" would otherwise count as lying in the caches folder.
  if (low.hasDotParts()) return Refusal::dotParts;
  if (low.isRoot() || deniedLow_.contains(low)) return Refusal::root;
  if (isSystem(low)) return Refusal::system;
  if (isSynced(low)) return Refusal::synced;
  if (isOtherUser(low)) return Refusal::otherUser;
  if (isUserDocument(low)) return Refusal::userDocuments;
  // This exception stands after the denials, so an extension item in a system, synced, foreign or
  // document folder is still refused. It skips only the two tests below.
  if (BrowserExtensions::isExtensionItem(path, extensionBases_)) return std::nullopt;
  if (const auto refused = applicationFolderRefusal(low)) return refused;
  return knownParentRefusal(low);
}

bool Safety::isSystem(const ItemPath& low) const {
  // The fixed "/system" is tested as well, so it holds even when the roots name a different system
  // folder.
  return low.isSameOrInside(low_.system) || low.isSameOrInside(ItemPath("/system")) ||
         isSameOrInsideAny(low, low_.systemApplications);
}

bool Safety::isSynced(const ItemPath& low) const { return isSameOrInsideAny(low, syncedLow_); }

bool Safety::isOtherUser(const ItemPath& low) const {
  // Everything below the users folder but outside this home counts: with "/users" and
  // "/users/ann", "/users/shared/x" is refused as well. The users folder itself is covered by
  // denied().
  return low.isInside(low_.users) && !low.isSameOrInside(low_.home);
}

bool Safety::isUserDocument(const ItemPath& low) const {
  for (const auto& [name, folder] : userLow_) {
    if (!low.isInside(folder)) continue;
    const bool installerSpot = name == "downloads" || name == "desktop";
    // Only an installer lying directly in the folder is let through: "downloads/tool.dmg" passes,
    // while "downloads/old/tool.dmg" and "downloads/notes.txt" are refused. Passing here is not
    // yet consent; the later tests still apply.
    if (installerSpot && low.parent() == folder && isInstallerName(low.name())) continue;
    return true;
  }
  return false;
}

// Below "/applications", "tool.app" and "maker/tool.app" pass (depths 1 and 2), and "a/b/tool.app"
// is refused at depth 3. Anything else passes only at depth 1 and if it is not "utilities", so
// "tool.app/contents" is refused. Each application folder that holds the path is tested, and one
// refusal is enough.
std::optional<Safety::Refusal> Safety::applicationFolderRefusal(const ItemPath& low) const {
  const std::string name = low.name();
  for (const ItemPath& folder : appFoldersLow_) {
    if (!low.isInside(folder)) continue;
    const std::size_t depth = low.depth() - folder.depth();
    if (name.ends_with(".app")) {
      if (depth >= 3) return Refusal::notInsideKnownParent;
    } else if (depth != 1 || name == "utilities") {
      return Refusal::notInsideKnownParent;
    }
  }
  // No refusal here, also for a path outside the application folders, only sends refusal() on to
  // the known-parent test.
  return std::nullopt;
}

// Accepts a child or grandchild of a known parent: if "caches" is the nearest one, "caches/maker"
// and "caches/maker/data" pass, and "caches/maker/data/x" does not.
std::optional<Safety::Refusal> Safety::knownParentRefusal(const ItemPath& low) const {
  if (parentsLow_.contains(low.parent())) return std::nullopt;
  // A grandparent exists only from two components on, so shorter paths are refused before it is
  // asked for.
  if (low.depth() < 2) return Refusal::notInsideKnownParent;
  if (parentsLow_.contains(low.parent().parent())) return std::nullopt;
  return Refusal::notInsideKnownParent;
}

}  // namespace rimvale
