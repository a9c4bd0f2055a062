/*
 * Works out facts about the clients of a set of grants in passes that build on each other. The
 * grants are first reduced to distinct clients in grant order, and each client is then looked for
 * as a program. The requirement and last-use passes read the programs found, so they must come
 * after that search. Clients without a program get no entry in any of the maps, and an answer that
 * cannot be had is left out rather than stored as false.
 */
#include "mac-adapters/access/access_finder.h"

#include <unordered_set>

#include "RimvaleCore/apps/use_records.h"
#include "base/text.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The order of the three stores matters: wherever the first grant or client wins in `facts`, it is
// decided here.
std::vector<const Grant*> gatheredGrants(const GrantRead& read) {
  std::vector<const Grant*> grants;
  for (const GrantCoverage* coverage : {&read.macWide, &read.account, &read.location}) {
    for (const Grant& grant : coverage->grants()) grants.push_back(&grant);
  }
  return grants;
}

// The installed apps by the lower-cased identifiers nested in them, the first app kept.
class NestedIndex {
 public:
  explicit NestedIndex(const std::function<std::vector<rimvale::AppIdentity>()>& apps)
      : apps_(apps) {}

  // The pointer leads into `list_`, which is filled once and not changed afterwards, so it holds
  // as long as the index does.
  const rimvale::AppIdentity* find(const std::string& id) {
    if (!built_) build();
    const auto found = index_.find(base::lowercased(id));
    return found == index_.end() ? nullptr : &list_[found->second];
  }

 private:
  void build() {
    // Set before the apps are asked for, so a missing function or an empty list is not tried again
    // for the next identifier.
    built_ = true;
    if (apps_) list_ = apps_();
    for (std::size_t i = 0; i < list_.size(); ++i) {
      for (const std::string& nested : list_[i].nestedIDs) {
        index_.try_emplace(base::lowercased(nested), i);
      }
    }
  }

  // A reference, not a copy: the function must outlive the index.
  const std::function<std::vector<rimvale::AppIdentity>()>& apps_;
  bool built_ = false;
  std::vector<rimvale::AppIdentity> list_;
  std::unordered_map<std::string, std::size_t> index_;
};

std::string withoutExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "Some.Tool.app" becomes "Some.Tool". A name whose only dot comes
  // first, such as ".app", stays whole instead of becoming empty.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

std::string AccessFinder::appName(const rimvale::FileSystem& fs, const ItemPath& bundle) {
  if (const auto info =
          fs.plist(bundle.appending(std::vector<std::string>{"Contents", "Info.plist"}))) {
    for (const char* key : {"CFBundleDisplayName", "CFBundleName"}) {
      const auto found = info->find(key);
      // A value that is not a string counts as absent, and the next key is tried.
      if (found != info->end() && found->second.string()) return *found->second.string();
    }
  }
  return withoutExtension(bundle.name());
}

AccessFacts AccessFinder::facts(const GrantRead& read, const Mac& mac, const LiveUse& live,
                                const std::set<std::string>& selfIDs, const rimvale::FileSystem& fs,
                                const rimvale::Roots& roots) {
  AccessFacts facts{
      .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = selfIDs};
  const std::vector<const Grant*> grants = gatheredGrants(read);
  std::vector<GrantClient> clients;  // distinct, in grant order
  std::unordered_set<GrantClient> seen;
  for (const Grant* grant : grants) {
    if (seen.insert(grant->client).second) clients.push_back(grant->client);
  }

  NestedIndex nested(mac.apps);
  std::unordered_set<GrantClient> foundNested;
  for (const GrantClient& client : clients) {
    if (const std::string* id = client.bundleIDText()) {
      if (std::optional<ItemPath> app = mac.appWithID ? mac.appWithID(*id) : std::nullopt) {
        facts.apps.emplace(client, FoundApp{.name = appName(fs, *app), .path = *app});
      } else if (const rimvale::AppIdentity* owner = nested.find(*id)) {
        facts.apps.emplace(client, FoundApp{.name = owner->displayName.value_or(owner->name),
                                            .path = owner->path});
        // Remembered because the path is that of the app around the identifier, not of the program
        // the stored requirement was written for.
        foundNested.insert(client);
      }
    } else if (fs.node(*client.itemPath())) {
      facts.apps.emplace(client,
                         FoundApp{.name = client.itemPath()->name(), .path = *client.itemPath()});
    }
  }

  for (const Grant* grant : grants) {
    const auto found = facts.apps.find(grant->client);
    if (found == facts.apps.end() || !grant->requirement || foundNested.contains(grant->client) ||
        facts.requirement.contains(grant->client) || !mac.holds) {
      continue;
    }
    // No answer stores nothing, so a later grant of the same client gets its turn; a stored
    // answer, true or false, ends the search.
    if (const std::optional<bool> holds = mac.holds(*grant->requirement, found->second.path)) {
      facts.requirement.emplace(grant->client, *holds);
    }
  }

  std::vector<std::string> foundIDs;
  for (const GrantClient& client : clients) {
    // Gathered first so that the use records are read once for all identifiers.
    if (client.isBundleID() && facts.apps.contains(client)) foundIDs.push_back(client.text());
  }
  const rimvale::UseRecords records = rimvale::UseRecords::read(foundIDs, fs, roots);
  for (const GrantClient& client : clients) {
    const auto found = facts.apps.find(client);
    if (!client.isBundleID() || found == facts.apps.end()) continue;
    const ItemPath& path = found->second.path;
    // Last use is kept by path, so a second client found at the same bundle is passed over once
    // the first has a date.
    if (!path.name().ends_with(".app") || facts.lastSeen.contains(path)) continue;
    const std::optional<base::Date> spotlight = mac.lastUsed ? mac.lastUsed(path) : std::nullopt;
    if (std::optional<rimvale::LastSeen> last = records.lastSeen(path, client.text(), spotlight)) {
      facts.lastSeen.emplace(path, *last);
    }
  }
  return facts;
}

}  // namespace tarvik
