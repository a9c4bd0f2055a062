// Launchd jobs, privileged helper tools, kernel extensions and the parts inside the bundle.

#include <algorithm>
#include <string>

#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "base/text.h"

namespace rimvale {
namespace {

// The size check has to come first: for a shorter text the subtraction would wrap around and
// `substr` would throw. The comparison is case-sensitive.
bool hasEnding(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The key may hold one text or a list of them. One entry that is not text empties the result, so
// ["com.acme.a", 5] names no app at all.
std::vector<std::string> associatedIDs(const base::PlistDictionary& job) {
  auto found = job.find("AssociatedBundleIdentifiers");
  if (found == job.end()) return {};
  if (const std::string* one = found->second.string()) return {*one};
  const base::PlistArray* list = found->second.array();
  if (!list) return {};
  std::vector<std::string> ids;
  for (const base::PlistValue& value : *list) {
    if (!value.string()) return {};
    ids.push_back(*value.string());
  }
  return ids;
}

// The result points into the dictionary, so the caller has to keep the plist alive while using it.
// A missing dictionary, a missing key and a value that is not text all give null.
const std::string* textMember(const base::PlistDictionary* plist, const std::string& key) {
  if (!plist) return nullptr;
  auto found = plist->find(key);
  return found == plist->end() ? nullptr : found->second.string();
}

}  // namespace

// A job is the app's by its label, else by the program it runs, else by an associated identifier,
// and the first that fits gives the reason. Other installed apps named by the job then decide
// whether it is certain or kept.
void Matcher::Builder::addJobs(const ItemPath& library, std::string_view folder, Kind kind) {
  const ItemPath jobs = library.appending(folder);
  if (!canRead(jobs)) return;
  // Taken once before the loop, so jobs recorded from this folder do not influence the jobs after
  // them. The list includes the app's bundle, which `related` recorded first.
  const std::vector<ItemPath> certain = certainPaths();
  const std::string own = base::lowercased(app.bundleID);
  for (const Node& child : fs->children(jobs)) {
    // Only plain files are read as jobs. The ending is matched exactly, so "a.PLIST" is passed
    // over.
    if (child.kind != Node::Kind::file || !hasEnding(child.path.name(), ".plist")) continue;
    const std::optional<base::PlistDictionary> job = fs->plist(child.path);
    if (!job) continue;
    const std::string* labelText = textMember(&*job, "Label");
    const std::string label = labelText ? *labelText : std::string();
    const std::string program = Matcher::program(*job).value_or("");
    const std::vector<std::string> associated = associatedIDs(*job);
    std::optional<Reason> reason;
    if (!label.empty() && IDRules::classify(label, app, installed(), false)) {
      reason = Reason::launchLabel(label);
    } else if (!program.empty()) {
      // The dots are resolved before comparing, or a path could seem to lie in the bundle while
      // leading out of it: /Applications/A.app/../B/run is really /Applications/B/run.
      const ItemPath runs = ItemPath(program).resolvingDots();
      const bool inside = runs.isInside(app.path) ||
                          std::any_of(certain.begin(), certain.end(), [&](const ItemPath& path) {
                            // "Same" matters because a certain hit may be the program file itself
                            // and not a folder around it.
                            return runs.isSameOrInside(path);
                          });
      if (inside) reason = Reason::programInside();
    }
    // Tried only when label and program gave no reason. It takes the app's main identifier in any
    // case of letters, but not its nested ones.
    if (!reason && std::any_of(associated.begin(), associated.end(), [&](const std::string& id) {
          return base::lowercased(id) == own;
        })) {
      reason = Reason::associatedID();
    }
    if (!reason) continue;
    // Collects the installed apps the job also names and that will stay. With com.acme.a and
    // com.acme.b associated, removing only the first keeps the job for the second; removing both
    // leaves it certain.
    std::vector<const AppIdentity*> others;
    for (const std::string& id : associated) {
      for (const AppIdentity& other : installed().appsWithID(id)) {
        if (!goesToo(base::lowercased(other.bundleID))) others.push_back(&other);
      }
    }
    std::optional<std::string> given = label.empty() ? std::nullopt : std::optional(label);
    if (!others.empty()) {
      add(child.path, kind, Tier::kept, Rule::r14, Reason::sharedGroup(shownNames(others)), given);
    } else {
      add(child.path, kind, Tier::certain, Rule::r14, *reason, given);
    }
  }
}

// A tool belongs to the app by its file name or because one of the recorded daemons runs it. The
// second way depends on `addJobs` having gone through "LaunchDaemons" before.
void Matcher::Builder::addHelperTools(const ItemPath& library) {
  const ItemPath tools = library.appending("PrivilegedHelperTools");
  if (!canRead(tools)) return;
  std::vector<ItemPath> programs;
  // A hit does not store its program, so each daemon's job file is read again. The loop only reads
  // `matches`; hits are added in the loop after it.
  for (const auto& [path, match] : matches) {
    if (match.kind != Kind::launchDaemon) continue;
    if (std::optional<base::PlistDictionary> job = fs->plist(path)) {
      if (std::optional<std::string> runs = Matcher::program(*job)) programs.emplace_back(*runs);
    }
  }
  for (const Node& child : fs->children(tools)) {
    if (auto hit = IDRules::classify(child.path.name(), app, installed(), false)) {
      add(child.path, Kind::helperTool, Tier::certain, hit->first, hit->second);
    } else if (std::find(programs.begin(), programs.end(), child.path) != programs.end()) {
      add(child.path, Kind::helperTool, Tier::certain, Rule::r14, Reason::programInside());
    }
  }
}

// An extension is judged by the identifier in its Info.plist, not by its folder name. One without
// a readable plist or without that identifier is skipped.
void Matcher::Builder::addKernelExtensions(const ItemPath& library) {
  const ItemPath extensions = library.appending("Extensions");
  if (!canRead(extensions)) return;
  for (const Node& child : fs->children(extensions)) {
    if (!child.isFolder() || !hasEnding(child.path.name(), ".kext")) continue;
    const std::optional<base::PlistDictionary> info =
        fs->plist(child.path.appending("Contents/Info.plist"));
    // `id` points into `info`, which therefore has to live until the end of this pass.
    const std::string* id = textMember(info ? &*info : nullptr, "CFBundleIdentifier");
    if (!id) continue;
    if (auto hit = IDRules::classify(*id, app, installed(), false)) {
      add(child.path, Kind::kernelExtension, Tier::certain, hit->first, hit->second);
    }
  }
}

// These parts lie inside the bundle and go with it, so they are recorded as info: listed for the
// user, but neither ticked nor movable by themselves.
void Matcher::Builder::addBundleParts() {
  const ItemPath contents = app.path.appending("Contents");
  for (const Node& child : fs->children(contents.appending("Library/LoginItems"))) {
    if (!child.isFolder()) continue;
    add(child.path, Kind::loginItem, Tier::info, Rule::bundle,
        Reason::declaredInside(child.path.name()));
  }
  for (const Node& child : fs->children(contents.appending("PlugIns"))) {
    if (!hasEnding(child.path.name(), ".appex")) continue;
    const std::optional<base::PlistDictionary> info =
        fs->plist(child.path.appending("Contents/Info.plist"));
    if (!info) continue;
    auto extension = info->find("NSExtension");
    if (extension == info->end() || !extension->second.dictionary()) continue;
    const std::string* point =
        textMember(extension->second.dictionary(), "NSExtensionPointIdentifier");
    // A prefix test, so the several kinds of Safari extension all count, for example
    // com.apple.Safari.web-extension and com.apple.Safari.content-blocker. Other app extensions
    // are not recorded.
    if (point && point->starts_with("com.apple.Safari")) {
      add(child.path, Kind::browserExtension, Tier::info, Rule::bundle, Reason::safariExtension());
    }
  }
  for (const Node& child : fs->children(contents.appending("Library/SystemExtensions"))) {
    if (!child.isFolder()) continue;
    add(child.path, Kind::systemExtension, Tier::info, Rule::bundle, Reason::systemExtension());
  }
}

}  // namespace rimvale
