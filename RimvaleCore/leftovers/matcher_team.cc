// Team folders, containers' metadata, the crash reporter, browser hosts, add-on folders and
// the confirmation of hits found by name alone.

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "RimvaleCore/leftovers/common_names.h"
#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "base/text.h"

namespace rimvale {
namespace {

// At most this many container metadata files are read in one walk.
constexpr int kMetadataReads = 400;
// Names the app behind a container whose folder name is only a UUID; read in addContainers.
constexpr std::string_view kMetadataFile = ".com.apple.containermanagerd.metadata.plist";

constexpr std::array<std::string_view, 12> kAddOnFolders{
    "PreferencePanes",    "QuickLook",           "Spotlight",          "Services",
    "Screen Savers",      "Input Methods",       "Internet Plug-Ins",  "Audio/Plug-Ins/Components",
    "Audio/Plug-Ins/VST", "Audio/Plug-Ins/VST3", "Audio/Plug-Ins/HAL", "Audio/Plug-Ins/CLAP"};
// Either one in the app's Contents/Frameworks makes confirmCommonNames look for web data.
constexpr std::array<std::string_view, 2> kShellFrameworks{"Electron Framework.framework",
                                                           "Chromium Embedded Framework.framework"};
// Compared with exact case against the direct children of a support folder; two of them confirm
// it.
constexpr std::array<std::string_view, 8> kWebMarkers{
    "Local Storage", "Session Storage", "Cookies",    "Network Persistent State",
    "GPUCache",      "Code Cache",      "Partitions", "Preferences"};
// Kept in lower case because stripKnown compares them with lower-cased text.
constexpr std::array<std::string_view, 8> kKnownExtensions{
    ".plist", ".savedstate", ".binarycookies", ".log", ".help", ".sfl2", ".sfl3", ".sfl4"};

bool endsIn(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The 36-character text form of a UUID, hexadecimal digits of either case.
bool isUUID(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The dashes split the 32 digits into groups of 8, 4, 4, 4 and 12. A dash elsewhere fails, and
    // so does a digit in a dash's place.
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash != (text[i] == '-')) return false;
    // The cast is needed because isxdigit is undefined for negative values, which bytes of
    // non-ASCII names can have where char is signed.
    if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// Gives null for a missing plist or key. Callers keep the plist in a local variable while they use
// the pointer, as it may point into it.
const std::string* memberText(const std::optional<base::PlistDictionary>& plist,
                              const std::string& key) {
  if (!plist) return nullptr;
  auto found = plist->find(key);
  return found == plist->end() ? nullptr : found->second.string();
}

// The lower-cased text without the first known extension it ends with, never the whole text.
std::string stripKnown(std::string_view text) {
  std::string lower = base::lowercased(text);
  for (std::string_view extension : kKnownExtensions) {
    // Only one extension goes, so "a.log.plist" becomes "a.log", and a name that is just ".plist"
    // stays whole.
    if (lower.size() > extension.size() && endsIn(lower, extension)) {
      lower.resize(lower.size() - extension.size());
      break;
    }
  }
  return lower;
}

// The name without its last extension, unless its only "." is its first character.
std::string_view withoutLastExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

// Works in two passes: the first takes folders whose names start with the team identifier, the
// second pairs script folders with the group containers already held as certain.
void Matcher::Builder::addTeamFolders(const ItemPath& library) {
  const std::optional<std::string>& team = app.teamID();
  // An empty team would turn the prefix below into a bare ".", which fits any hidden folder.
  if (app.signature.state != SignatureFacts::State::signed_ || !team || team->empty()) return;
  std::vector<const AppIdentity*> others;
  for (const AppIdentity& other : installed().apps()) {
    // Apps for which goesToo holds do not count as other users of the team's folders.
    if (other.teamID() == team && !goesToo(base::lowercased(other.bundleID))) {
      others.push_back(&other);
    }
  }
  const std::string own = base::lowercased(app.bundleID);
  const std::array<std::pair<std::string_view, Kind>, 2> folders{
      {{"Group Containers", Kind::groupContainer}, {"Application Scripts", Kind::scripts}}};
  for (const auto& [name, kind] : folders) {
    const ItemPath folder = library.appending(name);
    if (!canRead(folder)) continue;
    for (const Node& child : fs->children(folder)) {
      const std::string childName = child.path.name();
      // The dot ends the team identifier, so team "ABC" does not claim "ABCD.shared".
      if (!childName.starts_with(*team + ".") || matches.contains(child.path)) continue;
      const InstalledApps::Apps& users = installed().appsInGroup(childName);
      // A group used by an app with another bundle identifier gets no match here at all. A second
      // copy of the same app shares the identifier and does not block it.
      if (std::any_of(users.begin(), users.end(), [&](const AppIdentity& user) {
            return base::lowercased(user.bundleID) != own;
          })) {
        continue;
      }
      // The group's known users are ruled out by now, but another app of the team could still use
      // the folder. It is then added as kept, with those apps' names as the reason.
      if (others.empty()) {
        add(child.path, kind, Tier::certain, Rule::r4, Reason::group(childName));
      } else {
        add(child.path, kind, Tier::kept, Rule::r4, Reason::sharedGroup(shownNames(others)));
      }
    }
  }
  const ItemPath scripts = library.appending("Application Scripts");
  std::vector<std::string> groups;
  // Names are copied out first, so no loop over matches is running when add is called below. This
  // takes in certain group containers from earlier steps too, not just those of the first pass.
  for (const auto& [path, match] : matches) {
    if (match.kind == Kind::groupContainer && match.tier == Tier::certain) {
      groups.push_back(path.name());
    }
  }
  for (const std::string& group : groups) {
    if (!canRead(scripts)) continue;
    const std::string lower = base::lowercased(group);
    for (const Node& child : fs->children(scripts)) {
      // Case is ignored here, unlike in the prefix test above, and the search ends at the first
      // folder of that name.
      if (base::lowercased(child.path.name()) != lower) continue;
      if (!matches.contains(child.path)) {
        add(child.path, Kind::scripts, Tier::certain, Rule::r4, Reason::group(group));
      }
      break;
    }
  }
}

void Matcher::Builder::addContainers(const ItemPath& library) {
  if (!matcher.readsContainers_) return;
  const std::set<std::string> ids = ownIDs();
  int reads = 0;
  for (std::string_view name :
       {std::string_view("Containers"), std::string_view("Daemon Containers")}) {
    const ItemPath folder = library.appending(name);
    if (!canRead(folder)) continue;
    for (const Node& child : fs->children(folder)) {
      if (!child.isFolder() || !isUUID(child.path.name()) || matches.contains(child.path)) continue;
      // The count runs on across both folders, so the 401st unmatched UUID folder ends the whole
      // walk. Folders without a readable metadata file use up a read as well.
      if (reads == kMetadataReads) return;
      ++reads;
      const std::optional<base::PlistDictionary> metadata =
          fs->plist(child.path.appending(kMetadataFile));
      const std::string* id = memberText(metadata, "MCMMetadataIdentifier");
      if (id && ids.contains(base::lowercased(*id))) {
        add(child.path, Kind::container, Tier::certain, Rule::r1, Reason::exactID(*id));
      }
    }
  }
}

void Matcher::Builder::addCrashReporter(const ItemPath& library) {
  if (!app.executable || app.executable->empty()) return;
  const ItemPath folder = library.appending("Application Support/CrashReporter");
  if (!canRead(folder)) return;
  const std::string executable = base::lowercased(*app.executable);
  const std::string own = base::lowercased(app.bundleID);
  // The report files carry only the executable's name. If an app with another bundle identifier
  // has the same one, the files can't be told apart and none are added.
  for (const AppIdentity& other : installed().apps()) {
    if (other.executable && base::lowercased(*other.executable) == executable &&
        base::lowercased(other.bundleID) != own) {
      return;
    }
  }
  for (const Node& child : fs->children(folder)) {
    const std::string name = child.path.name();
    if (child.kind != Node::Kind::file || !endsIn(name, ".plist")) continue;
    // 6 is the length of ".plist". The last "_" is the cut because a UUID has none while an
    // executable name may: "My_App_" plus a UUID gives "My_App".
    const std::string_view stemText = std::string_view(name).substr(0, name.size() - 6);
    const std::size_t cut = stemText.rfind('_');
    if (cut == std::string_view::npos || !isUUID(stemText.substr(cut + 1))) continue;
    if (base::lowercased(stemText.substr(0, cut)) == executable) {
      add(child.path, Kind::crashReport, Tier::certain, Rule::r1, Reason::crashReport());
    }
  }
}

void Matcher::Builder::addBrowserHosts(const ItemPath& library) {
  // Taken once at the start, so steps that find certain matches must run before this one for their
  // programs to count.
  const std::vector<ItemPath> targets = certainPaths();
  std::vector<ItemPath> hosts;
  for (std::string_view browser : Safety::browserHostFolders()) {
    hosts.push_back(library.appending("Application Support")
                        .appending(browser)
                        .appending("NativeMessagingHosts"));
  }
  if (library == roots().localLibrary) {
    hosts.push_back(library.appending("Google/Chrome/NativeMessagingHosts"));
  }
  for (const ItemPath& host : hosts) {
    if (!fs->isFolder(host)) continue;
    // A host folder that is absent is passed over silently; one that exists but can't be listed is
    // noted in unreadable.
    if (!fs->canList(host)) {
      unreadable.push_back(host);
      continue;
    }
    for (const Node& child : fs->children(host)) {
      if (child.kind != Node::Kind::file || !endsIn(child.path.name(), ".json")) continue;
      const std::optional<base::Json> manifest = fs->json(child.path);
      if (!manifest || !manifest->is_object()) continue;
      auto path = manifest->find("path");
      if (path == manifest->end() || !path->is_string()) continue;
      const std::string text = path->get<std::string>();
      if (!text.starts_with("/")) continue;
      // Dots are resolved before comparing, so "/Applications/Foo.app/../Bar/run" counts as
      // "/Applications/Bar/run" and not as a program inside Foo.app.
      const ItemPath runs = ItemPath(text).resolvingDots();
      // The program must lie below the app bundle, not be the bundle path itself. For the other
      // certain paths an exact match is enough, as a match may be the program file.
      const bool taken = runs.isInside(app.path) ||
                         std::any_of(targets.begin(), targets.end(), [&](const ItemPath& target) {
                           return target != app.path && runs.isSameOrInside(target);
                         });
      if (taken) {
        add(child.path, Kind::browserHost, Tier::certain, Rule::r14, Reason::programInside());
      }
    }
  }
}

void Matcher::Builder::addAddOnFolders(const ItemPath& library) {
  for (std::string_view name : kAddOnFolders) {
    const ItemPath folder = library.appending(name);
    if (!fs->isFolder(folder)) continue;
    if (!fs->canList(folder)) {
      unreadable.push_back(folder);
      continue;
    }
    for (const Node& child : fs->children(folder)) {
      if (!child.isFolder() || matches.contains(child.path)) continue;
      const std::optional<base::PlistDictionary> info =
          fs->plist(child.path.appending("Contents/Info.plist"));
      const std::string* id = memberText(info, "CFBundleIdentifier");
      // The identifier inside the bundle decides, not the folder's name, so a bundle without one
      // is left alone.
      if (!id) continue;
      if (auto hit = IDRules::classify(*id, app, installed(), false)) {
        add(child.path, Kind::addOn, Tier::certain, hit->first, hit->second);
      }
    }
  }
}

// Raises folders found by name alone from likely to certain when their contents or name bear it
// out; the rest stay as they are. It has to run after the steps that add likely r3 matches.
void Matcher::Builder::confirmCommonNames() {
  // Copies, because add is called for these paths further down.
  std::vector<Match> likely;
  for (const auto& [path, match] : matches) {
    if (match.tier == Tier::likely && match.rule == Rule::r3 && match.node.isFolder()) {
      likely.push_back(match);
    }
  }
  const ItemPath frameworks = app.path.appending("Contents/Frameworks");
  const bool shell =
      std::any_of(kShellFrameworks.begin(), kShellFrameworks.end(),
                  [&](std::string_view name) { return fs->exists(frameworks.appending(name)); });
  const std::set<std::string> ids = ownIDs();
  std::vector<ItemPath> candidates;
  for (const Match& match : likely) {
    if (match.kind == Kind::support) candidates.push_back(match.path);
  }
  for (const ItemPath& library : roots().libraries()) {
    for (const Node& child : fs->children(library.appending("Application Support"))) {
      if (!child.isFolder() ||
          std::find(candidates.begin(), candidates.end(), child.path) != candidates.end()) {
        continue;
      }
      auto held = matches.find(child.path);
      if (held != matches.end() && held->second.tier == Tier::certain) continue;
      // Brings in support folders whose names fit but which are not in likely; they are added only
      // if confirmed below.
      if (R3::matches(child.path.name(), app, installed())) candidates.push_back(child.path);
    }
  }
  std::set<std::string> byWebData;
  for (const ItemPath& candidate : candidates) {
    const std::string name = candidate.name();
    bool confirmed = false;
    if (shell) {
      int markers = 0;
      for (const Node& child : fs->children(candidate)) {
        const std::string childName = child.path.name();
        if (std::find(kWebMarkers.begin(), kWebMarkers.end(), childName) != kWebMarkers.end()) {
          ++markers;
        }
      }
      // "Cookies" with "GPUCache" is enough; "Preferences" alone is not.
      if (markers >= 2) {
        confirmed = true;
        // Only web data puts a name here. A folder confirmed by an identifier file does not vouch
        // for logs and caches of the same name.
        byWebData.insert(base::lowercased(name));
      }
    }
    if (!confirmed) confirmed = holdsIdentifierFile(candidate, ids);
    if (confirmed) {
      add(candidate, Kind::support, Tier::certain, Rule::r3, Reason::namedLike(name));
    }
  }
  for (const Match& match : likely) {
    if (match.kind != Kind::logs && match.kind != Kind::caches) continue;
    const std::string name = match.path.name();
    const std::string lower = base::lowercased(name);
    // Length is counted in graphemes, not bytes. "Abc" is generic, so its logs and caches need a
    // support folder of that name confirmed by web data; "Abcd" passes unless it is a listed
    // common name.
    const bool generic = base::graphemes(name).size() < 4 || R3::commonNames().contains(lower);
    if (byWebData.contains(lower) || !generic) {
      add(match.path, match.kind, Tier::certain, Rule::r3, match.reason);
    }
  }
}

bool Matcher::Builder::holdsIdentifierFile(const ItemPath& folder,
                                           const std::set<std::string>& ids) const {
  for (const Node& child : fs->children(folder)) {
    const std::string name = child.path.name();
    // Two tries, because an identifier has dots of its own. "com.foo.app.plist" gives
    // "com.foo.app" at the first, but a folder named "com.foo.app" is cut to "com.foo" there and
    // only fits at the second.
    if (ids.contains(stripKnown(withoutLastExtension(name))) || ids.contains(stripKnown(name))) {
      return true;
    }
    if (!child.isFolder()) continue;
    // The search goes one level further down and no deeper.
    for (const Node& inner : fs->children(child.path)) {
      if (ids.contains(stripKnown(withoutLastExtension(inner.path.name())))) return true;
    }
  }
  return false;
}

}  // namespace rimvale
