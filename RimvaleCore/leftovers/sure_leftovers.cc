/*
 * Splits leftover matches into sure and unsure ones by a numbered series of tests. Construction
 * indexes the known removed apps by lower-cased identifier and reads the Trash once. After that
 * split() and failedLine() take a match through failedStep(), which wants evidence from
 * removedApp() that the app was removed, then checks installed apps, kind, age, owner and safety.
 * A match is sure only when no step fails. byApp() uses the same evidence to name the apps it
 * counts.
 */
#include "RimvaleCore/leftovers/sure_leftovers.h"

#include <algorithm>

#include "RimvaleCore/leftovers/id_rules.h"
#include "RimvaleCore/leftovers/leftovers.h"
#include "base/standard_compare.h"
#include "base/text.h"

namespace rimvale {
namespace {

constexpr std::string_view kContainerMetadata = ".com.apple.containermanagerd.metadata.plist";

// The pointer leads into `plist`, so the caller must keep the dictionary alive while using it. A
// missing plist or key gives null.
const std::string* plistMember(const std::optional<base::PlistDictionary>& plist,
                               const std::string& key) {
  if (!plist) return nullptr;
  const auto found = plist->find(key);
  return found == plist->end() ? nullptr : found->second.string();
}

// The first two parts of an identifier: "com.maker.app" gives "com.maker".
std::string makerPrefix(std::string_view id) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= id.size() && parts.size() < 2) {
    const std::size_t dot = std::min(id.find('.', start), id.size());
    // Empty parts are skipped: "com..maker.app" gives "com.maker". An identifier without a dot is
    // returned whole, and an empty one gives an empty text.
    if (dot > start) parts.emplace_back(id.substr(start, dot - start));
    start = dot + 1;
  }
  return base::joined(parts, ".");
}

bool endsInApp(const ItemPath& path) { return base::lowercased(path.name()).ends_with(".app"); }

}  // namespace

const std::set<Kind>& SureLeftovers::kinds() {
  static const std::set<Kind> kKinds{Kind::preferences, Kind::caches,  Kind::savedState,
                                     Kind::container,   Kind::webData, Kind::logs};
  return kKinds;
}

// `safety_` is built from the member `roots_` because the parameter has been moved from by then,
// so `roots_` must be declared before it.
SureLeftovers::SureLeftovers(std::shared_ptr<const FileSystem> fs, Roots roots,
                             std::shared_ptr<const InstalledApps> installed, base::Date now,
                             const std::vector<RemovedApp>& removed, std::vector<Receipt> receipts,
                             const SignatureReading* signatures, std::uint32_t uid)
    : fs_(std::move(fs)),
      roots_(std::move(roots)),
      installed_(std::move(installed)),
      now_(now),
      receipts_(std::move(receipts)),
      uid_(uid),
      safety_(roots_) {
  // try_emplace keeps the entry already there, so of several removed apps with one identifier the
  // first in the list wins.
  for (const RemovedApp& app : removed) removed_.try_emplace(base::lowercased(app.id), app);
  readTrash(signatures);
}

// Runs once, from the constructor, so apps trashed later are not seen. `signatures` is used only
// during this call and may be null, which leaves the teams unset.
void SureLeftovers::readTrash(const SignatureReading* signatures) {
  for (const Node& child : fs_->children(roots_.trash())) {
    if (!endsInApp(child.path)) continue;
    const auto info =
        fs_->plist(child.path.appending(std::vector<std::string>{"Contents", "Info.plist"}));
    const std::string* id = plistMember(info, "CFBundleIdentifier");
    if (id == nullptr) continue;
    const std::string* name = plistMember(info, "CFBundleName");
    std::optional<std::string> team;
    if (signatures != nullptr) team = signatures->signature(child.path).teamID;
    // If two trashed bundles share an identifier, the one listed later replaces the earlier.
    trashed_.insert_or_assign(
        base::lowercased(*id),
        RemovedApp{
            .id = *id,
            .name = name != nullptr ? *name : std::string(deletingPathExtension(child.path.name())),
            .team = std::move(team)});
  }
}

// The sources are asked in turn and the first answer wins: the given removed apps, the container's
// metadata, the receipts, then the Trash. Nothing means there is no evidence that such an app was
// ever here.
std::optional<RemovedApp> SureLeftovers::removedApp(const std::string& id) const {
  const std::string low = base::lowercased(id);
  if (const auto found = removed_.find(low); found != removed_.end()) return found->second;
  if (auto app = fromContainer(id)) return app;
  if (auto app = fromReceipts(id)) return app;
  if (const auto found = trashed_.find(low); found != trashed_.end()) {
    return RemovedApp{.id = id, .name = found->second.name, .team = found->second.team};
  }
  return std::nullopt;
}

std::optional<RemovedApp> SureLeftovers::fromContainer(const std::string& id) const {
  const auto metadata = fs_->plist(roots_.library().appending(
      std::vector<std::string>{"Containers", id, std::string(kContainerMetadata)}));
  const std::string* named = plistMember(metadata, "MCMMetadataIdentifier");
  // The folder's name alone is not enough; the metadata in it must name the same identifier, apart
  // from case. The identifier then serves as the name.
  if (named == nullptr || base::lowercased(*named) != base::lowercased(id)) return std::nullopt;
  return RemovedApp{.id = id, .name = id, .team = std::nullopt};
}

// A receipt of the identifier whose top-level app bundles are all gone.
std::optional<RemovedApp> SureLeftovers::fromReceipts(const std::string& id) const {
  const std::string low = base::lowercased(id);
  for (const Receipt& receipt : receipts_) {
    const std::string receiptID = base::lowercased(receipt.id);
    // For "com.maker.app" a receipt called "com.maker.app" or "com.maker.app.pkg" counts, in any
    // case.
    if (receiptID != low && receiptID != low + ".pkg") continue;
    std::vector<ItemPath> apps;
    for (const ItemPath& path : receipt.listed()) {
      if (endsInApp(path) && !endsInApp(path.parent())) apps.push_back(path);
    }
    const bool anyLeft = std::any_of(apps.begin(), apps.end(),
                                     [&](const ItemPath& app) { return fs_->exists(app); });
    // A receipt that lists no app proves no removal, and one with an app still on disk speaks
    // against it. Either way the next receipt is tried.
    if (apps.empty() || anyLeft) continue;
    return RemovedApp{.id = id,
                      .name = std::string(deletingPathExtension(apps.front().name())),
                      .team = std::nullopt};
  }
  return std::nullopt;
}

SureLeftovers::Split SureLeftovers::split(const std::vector<Match>& matches) const {
  // One cache serves the whole call, so many matches of one app cost a single search. Both halves
  // keep the order of `matches`.
  Known known;
  Split split;
  for (const Match& match : matches) {
    (failedStep(match, known) ? split.unsure : split.sure).push_back(match);
  }
  return split;
}

// Gives the number of the first step that fails, or nothing for a sure match.
std::optional<int> SureLeftovers::failedLine(const Match& match) const {
  Known known;
  return failedStep(match, known);
}

std::optional<int> SureLeftovers::failedStep(const Match& match, Known& known) const {
  // This must come first: the payload is read as an identifier only once the reason is known to be
  // a leftover.
  if (match.rule != Rule::r15 || match.reason.kind() != Reason::Case::leftover) return 1;
  const std::string& id = match.reason.payload().front();
  if (!IDRules::looksLikeID(id) || IDRules::stem(match.path.name(), false) != id) return 1;
  const std::string low = base::lowercased(id);
  auto entry = known.find(low);
  // A search without result is stored too, as an empty optional, so it is not repeated for the
  // next match with that identifier.
  if (entry == known.end()) entry = known.emplace(low, removedApp(id)).first;
  if (!entry->second) return 2;
  if (installed_->accountsFor(id) || !installed_->appsWithID(id).empty()) return 3;
  if (sameMakerInstalled(low, *entry->second)) return 4;
  if (!kinds().contains(match.kind)) return 5;
  if (!oldEnough(match.path)) return 6;
  if (!usersOwn(match)) return 7;
  if (Leftovers::isSystemsID(low) || safety_.refusal(match.path)) return 8;
  return std::nullopt;
}

// With "com.maker.one" removed, an installed "com.maker.two" is enough to return true, since both
// shorten to "com.maker". An equal signing team does the same for unlike identifiers.
bool SureLeftovers::sameMakerInstalled(const std::string& lowID, const RemovedApp& app) const {
  const std::string maker = makerPrefix(lowID);
  for (const AppIdentity& installed : installed_->apps()) {
    if (makerPrefix(base::lowercased(installed.bundleID)) == maker) return true;
    // `app.team` is tested first because two unset teams compare equal, and unsigned apps would
    // then pass for one maker's.
    if (app.team && installed.signature.teamID == app.team) return true;
  }
  return false;
}

bool SureLeftovers::oldEnough(const ItemPath& path) const {
  const auto newest = newestChange(path);
  // An age that cannot be told, because the path is gone or its tree too large, counts as not old
  // enough. An age of exactly `minimumAge` fails as well.
  return newest && now_.secondsSince(*newest) > minimumAge;
}

bool SureLeftovers::usersOwn(const Match& match) const {
  if (match.needsRoot || match.node.owner != uid_) return false;
  // The owner is read again because the match holds the node from when it was made; an item since
  // gone or given to another owner fails.
  const auto now = fs_->node(match.path);
  return now && now->owner == match.node.owner;
}

// The latest modification in the tree at `path`, links not followed; nothing when the path is
// gone or more than kEntryLimit entries lie below it.
std::optional<base::Date> SureLeftovers::newestChange(const ItemPath& path) const {
  const auto top = fs_->node(path);
  if (!top) return std::nullopt;
  base::Date newest = top->modified;
  if (!top->isFolder()) return newest;
  // Folders still to be read wait on a stack. The order of the walk does not matter, as only the
  // latest date is kept.
  std::vector<ItemPath> folders{path};
  int examined = 0;
  while (!folders.empty()) {
    const ItemPath folder = std::move(folders.back());
    folders.pop_back();
    for (const Node& child : fs_->children(folder)) {
      // The top folder is not counted, so exactly kEntryLimit entries below it still give a date
      // and one more gives nothing.
      if (++examined > kEntryLimit) return std::nullopt;
      newest = std::max(newest, child.modified);
      if (child.isFolder()) folders.push_back(child.path);
    }
  }
  return newest;
}

std::vector<std::pair<std::string, int>> SureLeftovers::byApp(
    const std::vector<Match>& matches) const {
  // Counting goes by name and not by identifier, so two identifiers with the same name are added
  // up: two matches of one and three of the other give 5.
  std::map<std::string, int> counts;
  for (const Match& match : matches) {
    if (match.reason.kind() == Reason::Case::leftover)
      ++counts[name(match.reason.payload().front())];
  }
  std::vector<std::pair<std::string, int>> named(counts.begin(), counts.end());
  // The map hands the names over in plain text order, and the stable sort keeps that order where
  // the localized comparison finds two names equal.
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return base::localizedStandardCompare(a.first, b.first) < 0;
  });
  return named;
}

std::string SureLeftovers::name(const std::string& id) const {
  const auto app = removedApp(id);
  return app ? app->name : id;
}

}  // namespace rimvale
