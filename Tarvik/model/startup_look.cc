/*
 * Carries out one look: reads the items, compares them with the previous snapshot, moves ignored
 * items over to trust and builds the list from the outcome. It stores nothing itself; the next
 * snapshot, the trust list, the new pins and the ignore keys still in force go back to the caller
 * in the result. The items are given away only when the final list is built, after the steps that
 * read them. The remaining functions trim the notices and tell items of the same name apart.
 */
#include "Tarvik/model/startup_look.h"

#include <algorithm>
#include <utility>

#include "TarvikCore/startup/timeline.h"
#include "TarvikCore/trust/trust.h"

namespace tarvik {

namespace {

bool anyIgnored(const std::vector<StartupItem>& items,
                const std::map<std::string, std::string>& ignored) {
  return std::ranges::any_of(
      items, [&](const StartupItem& item) { return ignored.contains(item.ignoreKey()); });
}

// Moves the ignored items that can be pinned over to trust, judging them against `trusted`.
std::vector<TrustedItem> movedOver(const std::vector<StartupItem>& items, base::Date now,
                                   const std::map<std::string, std::string>& ignored,
                                   const TrustList& trusted, const rimvale::FileSystem& fs) {
  // Without an ignored item among those read, the provisional list and its trust states need not
  // be worked out.
  if (ignored.empty() || !anyIgnored(items, ignored)) return {};
  const StartupList provisional =
      StartupList::of(items, now, {}, {}, {}, trusted, Trust::states(trusted, items, fs));
  // Only entries without any trust state are offered, so an item the list already covers gets no
  // second pin.
  std::vector<StartupEntry> untrusted;
  std::ranges::copy_if(provisional.entries, std::back_inserter(untrusted),
                       [](const StartupEntry& entry) { return !entry.trust; });
  return Trust::moveOver(ignored, untrusted, fs, now).pins;
}

// Starts from all ignored keys and erases those of the items just pinned. With keys a and b
// ignored and only a's item pinned, b is left; a key whose item was not read stays as well.
std::set<std::string> keysLeft(const std::vector<StartupItem>& items,
                               const std::map<std::string, std::string>& ignored,
                               const std::vector<TrustedItem>& moved) {
  std::set<std::string> left;
  for (const auto& [key, title] : ignored) left.insert(key);
  for (const TrustedItem& pin : moved) {
    const auto item =
        std::ranges::find_if(items, [&](const StartupItem& each) { return each.id() == pin.id; });
    if (item != items.end()) left.erase(item->ignoreKey());
  }
  return left;
}

}  // namespace

LookResult runLook(const Sources& sources, const std::optional<StartupSnapshot>& previous,
                   const std::map<std::string, std::string>& ignored, const TrustList& trusted) {
  StartupRead read = sources.items();
  std::vector<StartupItem>& items = read.items;
  const base::Date now = sources.now();
  // What lies in a place the look could not open is not gone: its saved entries stay.
  Timeline::Comparison compared =
      Timeline::keepingHidden(Timeline::compare(previous, items, now), read.unopened);
  const rimvale::FileSystem& fs = *sources.pinFS;

  std::vector<TrustedItem> moved = movedOver(items, now, ignored, trusted, fs);
  TrustList list = trusted.keyedTo(items);
  // The new pins join before the pruning and before the states are computed, so this same look
  // already shows their items by their pins.
  list.items.insert(list.items.end(), moved.begin(), moved.end());
  std::set<std::string> present;
  for (const StartupItem& item : items) present.insert(item.id());
  list = list.pruned(present, now, read.unopened);

  std::set<std::string> left = keysLeft(items, ignored, moved);
  const StartupSnapshot::FirstSeenMap seen = compared.next.firstSeenByID();
  const std::map<std::string, base::Date> firstSeen(seen.begin(), seen.end());
  const std::map<std::string, PinState> states = Trust::states(list, items, fs);
  // `items` is moved from here: `present`, `left` and `states` must be built above this line.
  StartupList fresh = StartupList::of(std::move(items), now, {}, left, firstSeen, list, states);
  fresh.unopened = std::move(read.unopened);
  return LookResult{.list = std::move(fresh),
                    .changes = std::move(compared.changes),
                    .next = std::move(compared.next),
                    .trusted = std::move(list),
                    .movedPins = std::move(moved),
                    .ignoredLeft = std::move(left)};
}

std::vector<StartupNotice> keptNotices(std::vector<StartupNotice> fresh,
                                       const std::vector<StartupNotice>& older) {
  fresh.insert(fresh.end(), older.begin(), older.end());
  // The fresh notices stand in front, so the cut at the end drops the older ones first.
  if (fresh.size() > kChangesKept) fresh.erase(fresh.begin() + kChangesKept, fresh.end());
  return fresh;
}

std::set<std::string> sharedNames(const StartupList& list) {
  std::map<std::string, int> carriers;
  for (const StartupEntry& entry : list.entries) ++carriers[entry.item.name()];
  std::set<std::string> shared;
  for (const auto& [name, count] : carriers) {
    if (count > 1) shared.insert(name);
  }
  return shared;
}

// Two items named "Helper", one labelled "agent.one", make that one "Helper (agent.one)"; an item
// without a label shows its path's name in the brackets.
std::string startupLogTitle(const StartupItem& item, const std::set<std::string>& shared) {
  std::string name = item.name();
  if (!shared.contains(name)) return name;
  return name + " (" + item.label.value_or(item.path.name()) + ")";
}

}  // namespace tarvik
