/*
 * Finds what removed apps left in the two Libraries, and old installers. `search` walks each place
 * of each Library and passes every listed node to `orphanID`, which sorts it out by age, name and
 * identifier and hands group containers and launch agents to rules of their own. A node that gets
 * an identifier there and is not refused by path safety becomes a match in `leftover`, which also
 * measures it. The installers come last and are judged by file name instead of by identifier.
 * Nothing here changes the object, so a search depends only on its fields and on the disk.
 */
#include "RimvaleCore/leftovers/leftovers.h"

#include <utility>

#include "RimvaleCore/leftovers/common_names.h"
#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/matcher.h"
#include "RimvaleCore/leftovers/reason.h"
#include "RimvaleCore/leftovers/timed_read.h"
#include "base/text.h"

namespace rimvale {
namespace {

// Each entry ends in a dot, so `org.cups.printer` is covered and `org.cupsmith` is not. Entries
// must be lower-case, because they are compared with lower-cased identifiers.
constexpr std::array<std::string_view, 8> kSystemPrefixes{
    "com.apple.",   "group.com.apple.", "org.cups.", "org.ntp.",
    "org.openbsd.", "org.postfix.",     "org.isc.",  "com.openssh."};
constexpr double kFindLimit = 2;

// The texts of a property-list member that is a list; empty when absent or of another type.
std::vector<std::string> plistTexts(const base::PlistDictionary& plist, const std::string& key) {
  std::vector<std::string> texts;
  const auto found = plist.find(key);
  if (found == plist.end() || found->second.array() == nullptr) return texts;
  for (const base::PlistValue& value : *found->second.array()) {
    // Entries that are not text are skipped, so a list of "a", 5 and "b" gives "a" and "b".
    if (value.string() != nullptr) texts.push_back(*value.string());
  }
  return texts;
}

}  // namespace

const std::array<Leftovers::Place, 12>& Leftovers::places() {
  static constexpr std::array<Place, 12> kPlaces{{
      {"Preferences", Kind::preferences},
      {"Caches", Kind::caches},
      {"Application Support", Kind::support},
      {"Containers", Kind::container},
      {"Group Containers", Kind::groupContainer},
      {"Saved Application State", Kind::savedState},
      {"HTTPStorages", Kind::webData},
      {"WebKit", Kind::webData},
      {"Cookies", Kind::webData},
      {"Logs", Kind::logs},
      {"Application Scripts", Kind::scripts},
      {"LaunchAgents", Kind::launchAgent},
  }};
  return kPlaces;
}

bool Leftovers::isSystemsID(std::string_view lowID) {
  // Looked for anywhere in the text, so an identifier with something in front, such as
  // `abcde.com.apple.notes`, counts too. The comparison is case-sensitive; callers must lower-case
  // first.
  if (lowID.find("com.apple") != std::string_view::npos) return true;
  for (const std::string_view prefix : kSystemPrefixes) {
    if (lowID.starts_with(prefix)) return true;
  }
  return false;
}

bool Leftovers::automatic() const { return !fs->isNetwork(roots.library()); }

Leftovers::Report Leftovers::search(const std::function<bool()>& cancelled,
                                    double folderLimit) const {
  const Safety safety(roots);
  Report report;
  for (const ItemPath& library : {roots.library(), roots.localLibrary}) {
    if (fs->isNetwork(library)) {
      report.unread.push_back(library);
      continue;
    }
    for (const Place& place : places()) {
      if (cancelled()) return Report{.matches = {}, .unread = std::move(report.unread)};
      const ItemPath folder = library.appending(place.folder);
      // The read holds its own copies of the file system pointer and the folder, so it refers to
      // nothing in this stack frame.
      const auto listing = TimedRead::wait<std::vector<Node>>(
          folderLimit, [fs = fs, folder] { return fs->children(folder); });
      if (!listing) {
        report.unread.push_back(folder);
        continue;
      }
      for (const Node& node : *listing) {
        auto id = orphanID(node, place.kind);
        if (!id || safety.refusal(node.path)) continue;
        report.matches.push_back(leftover(node, place.kind, std::move(*id), folderLimit));
      }
    }
  }
  // Asked again because the last test in the loop comes before the last place is listed, and none
  // is made when both Libraries are on network volumes.
  if (cancelled()) return Report{.matches = {}, .unread = std::move(report.unread)};
  for (Match& installer : oldInstallers(safety)) report.matches.push_back(std::move(installer));
  return report;
}

std::vector<Match> Leftovers::find(const std::function<bool()>& cancelled) const {
  return search(cancelled, kFindLimit).matches;
}

std::optional<std::string> Leftovers::orphanID(const Node& node, Kind kind) const {
  // The tests on the node itself come first, so a recent or hidden item is dropped before any
  // property list is read or any app is asked about.
  if (!oldEnough(node)) return std::nullopt;
  const std::string name = node.path.name();
  if (name.starts_with(".")) return std::nullopt;
  std::string id = IDRules::stem(name, false);
  if (isSystemsID(base::lowercased(id))) return std::nullopt;
  // Group containers leave here: neither the test for the shape of an identifier nor
  // `knownToSystem` is applied to them.
  if (kind == Kind::groupContainer) return groupID(id);
  if (kind == Kind::launchAgent) {
    auto label = agentID(node, std::move(id));
    if (!label) return std::nullopt;
    // From here on the label is judged in place of the file name, so the tests below apply to what
    // the job calls itself.
    id = std::move(*label);
  }
  if (!IDRules::looksLikeID(id)) return std::nullopt;
  const std::string low = base::lowercased(id);
  // Needed after the earlier system test because the identifier may have changed: an agent whose
  // file name passed can still carry the label `com.apple.helper`, and it stops here.
  if (low.starts_with("com.apple.") || low.starts_with("group.com.apple.")) return std::nullopt;
  if (installed->accountsFor(id) || knownToSystem(id)) return std::nullopt;
  return id;
}

bool Leftovers::oldEnough(const Node& node) const {
  // The 604800 seconds are seven days, and the bound is strict: an item exactly that old does not
  // count. A modification date later than `now` gives a negative age and does not count either.
  return now.secondsSince(node.modified) > minimumAge;
}

// A launch agent is a leftover when nothing installed is named in it and its program is gone;
// it then stands for its label, or else for its name's identifier.
std::optional<std::string> Leftovers::agentID(const Node& node, std::string id) const {
  const auto job = fs->plist(node.path);
  // A job that cannot be read is never taken for a leftover, since nothing can be said about its
  // program.
  if (!job) return std::nullopt;
  for (const std::string& associated : plistTexts(*job, "AssociatedBundleIdentifiers")) {
    // One associated identifier that is accounted for is enough to spare the agent, whatever the
    // others are.
    if (installed->accountsFor(associated)) return std::nullopt;
  }
  const std::string program = Matcher::program(*job).value_or("");
  const ItemPath programPath(program);
  for (const AppIdentity& app : installed->apps()) {
    // A program path inside an installed app spares the agent even when no file exists at that
    // path.
    if (programPath.isInside(app.path)) return std::nullopt;
  }
  // A job that names no program skips this test and can still be a leftover.
  if (!program.empty() && fs->exists(programPath)) return std::nullopt;
  const auto label = job->find("Label");
  if (label != job->end() && label->second.string() != nullptr) return *label->second.string();
  return id;
}

// A group container stands for its own name when that names an app group no installed app
// accounts for.
std::optional<std::string> Leftovers::groupID(const std::string& id) const {
  // `abcde.group.example.notes` and `group.example.notes` go on to the installed apps;
  // `abcde.example.notes` names no group and is dropped.
  if (id.find(".group.") == std::string::npos && !id.starts_with("group.")) return std::nullopt;
  if (installed->accountsFor(id)) return std::nullopt;
  return id;
}

Match Leftovers::leftover(const Node& node, Kind kind, std::string id, double folderLimit) const {
  // A link keeps this size of 1, as neither branch below measures it.
  std::int64_t size = 1;
  if (node.isFolder()) {
    // Only folders are sized under the limit, as their size can take a walk through everything
    // inside; a plain file is asked directly.
    size = TimedRead::wait<std::int64_t>(folderLimit, [fs = fs, path = node.path] {
             return fs->size(path);
           }).value_or(0);
  } else if (!node.isLink()) {
    size = fs->size(node.path);
  }
  // Leftovers are rated likely, not certain, so `Findings::certain` would leave them out. With a
  // `uid` of 501, an item owned by 0 needs root.
  return Match{.path = node.path,
               .kind = kind,
               .tier = Tier::likely,
               .rule = Rule::r15,
               .reason = Reason::leftover(std::move(id)),
               .size = size,
               .node = node,
               .needsRoot = node.owner != uid};
}

std::vector<Match> Leftovers::oldInstallers(const Safety& safety) const {
  std::vector<Match> matches;
  for (const char* folder : {"Downloads", "Desktop"}) {
    for (const Node& node : fs->children(roots.home.appending(folder))) {
      const std::string name = node.path.name();
      if (!Installers::isInstaller(name) || !oldEnough(node) || safety.refusal(node.path)) {
        continue;
      }
      const AppIdentity* owner = installerOwner(name);
      // An archive that fits no installed app may hold anything, so it is passed over, while a
      // disk image or package is kept with the unknown-installer reason. The extension is
      // lower-cased, so `Old.ZIP` is treated alike.
      if (owner == nullptr && base::lowercased(pathExtension(name).value_or("")) == "zip") {
        continue;
      }
      matches.push_back(Match{.path = node.path,
                              .kind = Kind::installer,
                              .tier = Tier::likely,
                              .rule = Rule::r17,
                              .reason = owner != nullptr
                                            ? Reason::installerOfInstalled(owner->shownName())
                                            : Reason::installerUnknown(),
                              .size = fs->size(node.path),
                              .node = node,
                              .needsRoot = false});
    }
  }
  return matches;
}

const AppIdentity* Leftovers::installerOwner(const std::string& name) const {
  for (const AppIdentity& app : installed->apps()) {
    // The first fitting app in list order wins. A name that fits only an Apple app has no owner,
    // so its disk image is reported as unknown and its zip is skipped.
    if (!app.isApple() && Installers::names(name, app.names())) return &app;
  }
  return nullptr;
}

}  // namespace rimvale
