// AccessList::merge: the access board from the declared usage, the grants and their facts.

#include <algorithm>
#include <set>
#include <unordered_map>

#include "TarvikCore/access/access_list.h"
#include "base/standard_compare.h"
#include "base/text.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The order decides which store speaks for a merge key found in several: mergedGrants lets the
// earliest win, so `macWide` outranks `account`, and `account` outranks `location`.
constexpr std::array kGatherOrder{GrantStore::macWide, GrantStore::account, GrantStore::location};

// The grants of one kind that share a merge key.
struct Merged {
  const Grant* grant;  // the first seen; its client, everyFile and setBy stand for the group
  GrantStore store;
  std::vector<std::string> targets;  // of the allowing grants, first appearance, no repeats
  bool allowed;
  std::optional<base::Date> changed;  // the latest of the group
};

// `everyFile` is part of the key, so a client's every-file grant and its ordinary grant of the
// same kind stay two entries: `true|com.x` and `false|com.x`.
std::string mergeKey(const Grant& grant) {
  return std::string(grant.everyFile ? "true|" : "false|") + grant.client.text();
}

void addTarget(std::vector<std::string>& targets, const Grant& grant) {
  // A refusal adds no target, even when it names one, so the list tells only what the client may
  // reach.
  if (grant.answer != GrantAnswer::allowed || !grant.target) return;
  if (std::find(targets.begin(), targets.end(), *grant.target) == targets.end()) {
    targets.push_back(*grant.target);
  }
}

// A missing date loses to a present one; the result is empty only when both are missing.
std::optional<base::Date> later(std::optional<base::Date> a, std::optional<base::Date> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

// The grants of `kind` from every read store, merged by key in the order first seen.
std::vector<Merged> mergedGrants(const GrantRead& read, AccessKind kind) {
  std::vector<Merged> merged;
  // Maps a key to its index in `merged`. An index stays good when the vector grows, where a
  // pointer to an element might not.
  std::unordered_map<std::string, std::size_t> byKey;
  for (GrantStore store : kGatherOrder) {
    for (const Grant& grant : read.coverage(store).grants()) {
      if (grant.kind != kind) continue;
      const bool allows = grant.answer == GrantAnswer::allowed;
      // The offered index is the one the next push_back will fill, and it is stored only when the
      // key is new. The push must therefore follow at once, before another key is tried.
      const auto [found, added] = byKey.try_emplace(mergeKey(grant), merged.size());
      if (added) {
        merged.push_back(Merged{.grant = &grant,
                                .store = store,
                                .targets = {},
                                .allowed = allows,
                                .changed = grant.changed});
        addTarget(merged.back().targets, grant);
        continue;
      }
      Merged& group = merged[found->second];
      // When `macWide` refuses a client and `account` allows it, the entry stays refused, and the
      // target and date from `account` are dropped too.
      if (group.store != store) continue;  // the first store in gather order wins
      addTarget(group.targets, grant);
      // Within one store a single allowing grant is enough: refused for target A and allowed for
      // target B gives an allowed group whose targets are just B. The date still comes from
      // whichever of the two changed last.
      group.allowed = group.allowed || allows;
      group.changed = later(group.changed, grant.changed);
    }
  }
  return merged;
}

// The first declaring app that stands for the client (or for the program found for it).
const AccessApp* declaringApp(const std::vector<AccessApp>& apps, const GrantClient& client,
                              const FoundApp* found) {
  for (const AccessApp& app : apps) {
    // A client with a path is compared by path only, its own or that of the program found for it.
    // Any other client is compared by bundle identifier without regard to case, and the
    // dereference there relies on such a client having one.
    if (const ItemPath* path = client.itemPath()) {
      if (app.path == *path || (found != nullptr && app.path == found->path)) return &app;
    } else if (app.bundleID &&
               base::lowercased(*app.bundleID) == base::lowercased(*client.bundleIDText())) {
      return &app;
    }
  }
  return nullptr;
}

// Whether a key reader of the sample is the client of this entry.
bool readsKeysNow(const LiveUse& live, const GrantClient& client, const FoundApp* found) {
  return std::any_of(live.keys.begin(), live.keys.end(), [&](const LiveProgram& program) {
    if (const std::string* id = client.bundleIDText(); id && program.bundleID == *id) return true;
    // From here on only paths can match, so a program without one is ruled out.
    if (!program.path) return false;
    const ItemPath* path = client.itemPath();
    return (found != nullptr && found->path == *program.path) || (path && *path == *program.path);
  });
}

// Collects the flags in the order the entry keeps them. An allowed grant set by an organisation,
// with no program found and a failed requirement, gets `appGone`, `signedDifferently`,
// `byOrganisation`. `appGone` and `notOpened` exclude each other, and a refused grant gets
// neither.
std::vector<AccessFlag> flagsOf(const Merged& merged, const FoundApp* found,
                                const std::optional<rimvale::LastSeen>& lastSeen,
                                const AccessFacts& facts, base::Date now) {
  std::vector<AccessFlag> flags;
  if (merged.allowed) {
    if (found == nullptr) {
      // With no last-seen record there is no date to judge by, so the entry goes without
      // `notOpened` rather than being taken for unused.
      flags.push_back(AccessFlag::of(AccessFlag::Case::appGone));
    } else if (const auto since =
                   lastSeen ? lastSeen->notOpened(AccessApp::notOpenedDays, now) : std::nullopt) {
      flags.push_back(AccessFlag::notOpened(*since));
    }
  }
  const auto requirement = facts.requirement.find(merged.grant->client);
  // Only a stored false raises the flag; a client missing from the map was not tested and stays
  // unflagged.
  if (requirement != facts.requirement.end() && !requirement->second) {
    flags.push_back(AccessFlag::of(AccessFlag::Case::signedDifferently));
  }
  if (merged.grant->setBy == GrantSetBy::organisation) {
    flags.push_back(AccessFlag::of(AccessFlag::Case::byOrganisation));
  } else if (merged.grant->setBy == GrantSetBy::macOS && merged.allowed) {
    flags.push_back(AccessFlag::of(AccessFlag::Case::byMacOS));
  }
  return flags;
}

// The entry of one merged grant; the declaring app it matched joins `matched`.
AccessEntry grantEntry(const Merged& merged, AccessKind kind, const std::vector<AccessApp>& apps,
                       const AccessFacts& facts, base::Date now, std::set<ItemPath>& matched) {
  const GrantClient& client = merged.grant->client;
  const auto foundEntry = facts.apps.find(client);
  const FoundApp* found = foundEntry == facts.apps.end() ? nullptr : &foundEntry->second;
  const AccessApp* declared = declaringApp(apps, client, found);
  // Done for refused grants as well, so that tabOf leaves the app out of the declaring list and it
  // is not shown both with an answer and without one.
  if (declared != nullptr) matched.insert(declared->path);

  std::optional<rimvale::LastSeen> lastSeen = declared ? declared->lastSeen : std::nullopt;
  if (found != nullptr) {
    // A record under the found program's path replaces the declaring app's own; without one, the
    // declaring app's value stands.
    if (const auto seen = facts.lastSeen.find(found->path); seen != facts.lastSeen.end()) {
      lastSeen = seen->second;
    }
  }

  AccessEntry entry{
      .name = {},
      .app = std::nullopt,
      .client = client,
      .standing = merged.allowed ? AccessStanding::allowed : AccessStanding::notAllowed,
      .changed = merged.changed,
      .setBy = merged.grant->setBy,
      .why = declared ? declared->why : std::nullopt,
      .lastSeen = lastSeen,
      .targets = merged.targets,
      .flags = flagsOf(merged, found, lastSeen, facts, now),
      .live = kind == AccessKind::keyboard && readsKeysNow(facts.live, client, found),
      .everyFile = merged.grant->everyFile,
      .isTarvik = client.isBundleID() && facts.selfIDs.contains(client.text()),
      .signer = std::nullopt};
  // Name and path are taken from the same source: the program found, else the declaring app, else
  // the client itself. Only the last leaves `app` empty, and programKey then falls back to the
  // client's text.
  if (found != nullptr) {
    entry.name = found->name;
    entry.app = found->path;
  } else if (declared != nullptr) {
    entry.name = declared->name;
    entry.app = declared->path;
  } else {
    entry.name = client.itemPath() ? client.itemPath()->name() : client.text();
  }
  return entry;
}

// With no client and no flags, the entry can't need a look, and its id rests on the app's path.
AccessEntry declaringEntry(const AccessApp& app, AccessStanding standing) {
  return AccessEntry{.name = app.name,
                     .app = app.path,
                     .client = std::nullopt,
                     .standing = standing,
                     .changed = std::nullopt,
                     .setBy = std::nullopt,
                     .why = app.why,
                     .lastSeen = app.lastSeen,
                     .targets = {},
                     .flags = {},
                     .signer = std::nullopt};
}

AccessEntry runningEntry(const LiveProgram& program) {
  return AccessEntry{.name = program.name,
                     .app = program.path,
                     .client = std::nullopt,
                     .standing = AccessStanding::running,
                     .changed = std::nullopt,
                     .setBy = std::nullopt,
                     .why = std::nullopt,
                     .lastSeen = std::nullopt,
                     .targets = {},
                     .flags = {},
                     .live = true,
                     .signer = program.signer};
}

std::vector<AccessEntry> sortedByName(std::vector<AccessEntry> entries) {
  // Stable, so entries whose names compare equal keep the order in which they were gathered.
  std::stable_sort(entries.begin(), entries.end(), [](const AccessEntry& a, const AccessEntry& b) {
    return base::localizedStandardCompare(a.name, b.name) < 0;
  });
  return entries;
}

// Copies the chosen entries instead of moving them, because sectionsOf runs the same list through
// several tests.
std::vector<AccessEntry> kept(const std::vector<AccessEntry>& entries,
                              const std::function<bool(const AccessEntry&)>& keep) {
  std::vector<AccessEntry> chosen;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(chosen), keep);
  return sortedByName(std::move(chosen));
}

std::map<AccessSectionKind, std::vector<AccessEntry>> sectionsOf(
    const std::vector<AccessEntry>& grants, std::vector<AccessEntry> declaring,
    std::vector<AccessEntry> running, bool lastStoreRead) {
  const auto standing = [](bool everyFile, AccessStanding wanted) {
    return [=](const AccessEntry& entry) {
      // Leaving out the entries that need a look puts each grant entry in exactly one section,
      // since its standing is either `allowed` or `notAllowed`.
      return !entry.needsLook() && entry.everyFile == everyFile && entry.standing == wanted;
    };
  };
  std::vector<AccessEntry> everyFile = kept(grants, standing(true, AccessStanding::allowed));
  std::vector<AccessEntry> refused = kept(grants, standing(true, AccessStanding::notAllowed));
  // Both halves were sorted before the join, so allowed entries precede refused ones whatever
  // their names: an allowed Zeta comes before a refused Alpha.
  everyFile.insert(everyFile.end(), refused.begin(), refused.end());
  return {
      {AccessSectionKind::needsLook,
       kept(grants, [](const AccessEntry& entry) { return entry.needsLook(); })},
      {AccessSectionKind::readingKeys, sortedByName(std::move(running))},
      {AccessSectionKind::everyFile, std::move(everyFile)},
      {AccessSectionKind::allowed, kept(grants, standing(false, AccessStanding::allowed))},
      {AccessSectionKind::notAllowed, kept(grants, standing(false, AccessStanding::notAllowed))},
      {lastStoreRead ? AccessSectionKind::neverAsked : AccessSectionKind::canAsk,
       sortedByName(std::move(declaring))},
  };
}

int unreadableOf(const GrantRead& read, AccessKind kind) {
  int total = 0;
  std::set<GrantStore> counted;
  for (GrantStore store : grantStoresOf(kind)) {
    const GrantCoverage& coverage = read.coverage(store);
    // A store that was not read adds nothing, and one listed twice counts once. Read stores with 2
    // and 1 unreadable answers beside a locked store give 3.
    if (!coverage.isRead() || !counted.insert(store).second) continue;
    if (const auto found = coverage.unreadable.find(kind); found != coverage.unreadable.end()) {
      total += found->second;
    }
  }
  return total;
}

AccessTab tabOf(const AccessList& list, AccessKind kind, const GrantRead& read,
                const AccessFacts& facts, base::Date now) {
  const std::vector<GrantStore>& stores = grantStoresOf(kind);
  // The first store of the kind gives the tab its reading and scope. Both this and `back()` below
  // need the kind to have at least one store.
  const GrantStore first = stores.front();
  const AccessReading reading = AccessReading::of(
      read.coverage(first),
      first == GrantStore::account ? GrantScope::thisAccount : GrantScope::everyAccount);
  // The last store decides how apps without a grant stand. If the first is read and the last is
  // locked, the tab reads as `read`, yet such apps are `canAsk`, because an answer may lie in the
  // locked store.
  const bool lastStoreRead = read.coverage(stores.back()).isRead();

  const std::vector<AccessApp> apps = list.group(kind).apps;
  std::set<ItemPath> matched;
  std::vector<AccessEntry> grants;
  for (const Merged& merged : mergedGrants(read, kind)) {
    grants.push_back(grantEntry(merged, kind, apps, facts, now, matched));
  }
  std::vector<AccessEntry> declaring;
  for (const AccessApp& app : apps) {
    // `matched` is complete only once the loop over the merged grants has ended, so this loop must
    // come second.
    if (matched.contains(app.path)) continue;
    declaring.push_back(
        declaringEntry(app, lastStoreRead ? AccessStanding::neverAsked : AccessStanding::canAsk));
  }
  std::vector<AccessEntry> running;
  if (kind == AccessKind::keyboard) {
    // Every key reader is listed here, even one that holds a grant; its grant entry then appears
    // as well, with `live` set.
    for (const LiveProgram& program : facts.live.keys) running.push_back(runningEntry(program));
  }

  // Counts over `grants`, which sectionsOf only reads, so the counts hold although they are taken
  // after the sections are built. Entries under `needsLook` are included.
  const auto count = [&](AccessStanding standing) {
    return static_cast<int>(std::count_if(grants.begin(), grants.end(), [&](const auto& entry) {
      return entry.standing == standing;
    }));
  };
  return AccessTab{
      .kind = kind,
      .reading = reading,
      .sections = sectionsOf(grants, std::move(declaring), std::move(running), lastStoreRead),
      .allowed = count(AccessStanding::allowed),
      .notAllowed = count(AccessStanding::notAllowed),
      .canAsk = static_cast<int>(apps.size()),
      .unreadable = unreadableOf(read, kind),
      .foldersLocked = kind == AccessKind::files && reading.isRead() &&
                       read.account.state == GrantCoverage::Case::locked};
}

// The string by which the board's totals tell programs apart.
std::string programKey(const AccessEntry& entry) {
  // The path comes first so that a grant by bundle identifier and one by path count as one program
  // when both lead to the same app. Without a path, lowercasing makes client texts that differ
  // only in case count once.
  if (entry.app) return entry.app->string();
  if (entry.client) return base::lowercased(entry.client->text());
  return entry.name;
}

bool hasFlag(const AccessEntry& entry, const std::function<bool(const AccessFlag&)>& test) {
  return std::any_of(entry.flags.begin(), entry.flags.end(), test);
}

}  // namespace

AccessBoard AccessList::merge(const GrantRead& read, const AccessFacts& facts,
                              base::Date now) const {
  AccessBoard board{.tabs = {}, .at = read.at};
  // Sets rather than counters, since the same program may turn up in several tabs: one flagged
  // under both `keyboard` and `files` adds 1 to the total.
  std::set<std::string> flagged, notOpened;
  for (AccessKind kind : base::allCases<AccessKind>()) {
    AccessTab tab = tabOf(*this, kind, read, facts, now);
    for (const AccessEntry& entry : tab.section(AccessSectionKind::needsLook)) {
      // An entry that is here only for `signedDifferently` enters neither set, so a board can have
      // entries to look at and still a `flagged` of 0.
      if (hasFlag(entry, [](const AccessFlag& flag) { return flag.counted(); })) {
        flagged.insert(programKey(entry));
        if (!board.firstFlagged) board.firstFlagged = kind;
      }
      if (hasFlag(entry, [](const AccessFlag& flag) {
            return flag.flag == AccessFlag::Case::notOpened;
          })) {
        notOpened.insert(programKey(entry));
      }
    }
    // The tab is moved away here, so its section has to be read before this point.
    board.tabs.emplace(kind, std::move(tab));
  }
  board.flagged = static_cast<int>(flagged.size());
  board.onlyGone = notOpened.empty();
  return board;
}

}  // namespace tarvik
