/*
 * Builds the suggestion cards from the leftovers and the installed app rows. `make` narrows the
 * rows to removable app bundles and draws the not-opened and largest cards from those, while the
 * copies card works from all the rows and does not ask `removable`. Totals are added up through
 * `addSize`, and cards with no contents are dropped at the end.
 */
#include "RimvaleCore/applist/suggestions.h"

#include <algorithm>
#include <map>

#include "RimvaleCore/files/size_sum.h"
#include "RimvaleCore/updates/version_order.h"
#include "base/hash.h"
#include "base/standard_compare.h"
#include "base/text.h"

namespace rimvale::Suggestions {
namespace {

constexpr double kNotOpenedSeconds = 90 * 86'400.0;

// The folder name is compared in lower case, so "Foo.APP" passes, but the two id prefixes must
// match as spelled.
bool isAppBundle(const AppRow& row) {
  const std::string name = base::lowercased(row.identity.path.name());
  return name.ends_with(".app") && !row.identity.bundleID.starts_with("game.") &&
         !row.identity.bundleID.starts_with("extension.");
}

// Larger first, rows without a size last, then by name in the standard order.
void sortForSuggestion(std::vector<AppRow>& rows) {
  std::ranges::stable_sort(rows, [](const AppRow& a, const AppRow& b) {
    // An unknown size becomes -1, so a row of 0 bytes still comes ahead of one without a size.
    const std::int64_t left = a.size.value_or(-1), right = b.size.value_or(-1);
    if (left != right) return left > right;
    return base::localizedStandardCompare(a.identity.shownName(), b.identity.shownName()) < 0;
  });
}

// A row counts only on a recorded opening: with no date, or a date of another kind, it is left out
// however old it is. Exactly 90 days (7,776,000 seconds) is already enough.
bool notOpened(const AppRow& row, const std::unordered_set<std::string>& running, base::Date now) {
  if (!row.lastSeen || row.lastSeen->kind != LastSeen::Kind::opened) return false;
  if (running.contains(row.identity.bundleID)) return false;
  return now.secondsSince(row.lastSeen->date) >= kNotOpenedSeconds;
}

std::int64_t sizeOfMatches(const std::vector<Match>& matches) {
  std::int64_t total = 0;
  for (const Match& match : matches) total = addSize(total, match.size);
  return total;
}

std::int64_t sizeOfApps(const std::vector<AppRow>& rows) {
  std::int64_t total = 0;
  for (const AppRow& row : rows) total = addSize(total, row.size.value_or(0));
  return total;
}

// The map keeps the groups in order of their lower-cased id, so the card lists its apps in a
// repeatable order. The groups point into `rows`, which must stay unchanged until the copies are
// made.
Suggestion copiesCard(const std::vector<AppRow>& rows) {
  std::map<std::string, std::vector<const AppRow*>> groups;
  for (const AppRow& row : rows) {
    if (isAppBundle(row)) groups[base::lowercased(row.identity.bundleID)].push_back(&row);
  }
  Suggestion card{.kind = SuggestionKind::copies};
  for (const auto& [id, group] : groups) {
    if (group.size() < 2) continue;
    const AppRow* newest = group.front();
    for (const AppRow* row : group) {
      // Only a strictly later version takes over, so among equal versions the first row stays the
      // newest.
      if (Updates::order(row->identity.version.value_or(""),
                         newest->identity.version.value_or("")) > 0) {
        newest = row;
      }
    }
    for (const AppRow* row : group) {
      card.apps.push_back(*row);
      if (row->id() != newest->id()) card.olderCopies.insert(row->id());
    }
  }
  card.size = sizeOfApps(card.apps);
  return card;
}

}  // namespace

std::vector<Suggestion> make(const std::vector<Match>& sure, const std::vector<Match>& unsure,
                             const std::vector<AppRow>& rows,
                             const std::function<bool(const AppIdentity&)>& removable,
                             const std::unordered_set<std::string>& running, base::Date now) {
  std::vector<AppRow> candidates;
  for (const AppRow& row : rows) {
    if (isAppBundle(row) && removable(row.identity)) candidates.push_back(row);
  }
  std::vector<AppRow> late;
  std::vector<AppRow> largest;
  for (const AppRow& row : candidates) {
    if (notOpened(row, running, now)) late.push_back(row);
    if (row.size) largest.push_back(row);
  }
  sortForSuggestion(late);
  sortForSuggestion(largest);
  // Cut only after sorting, so the rows kept are the largest ones; the card's size below then
  // covers just those.
  if (largest.size() > kLargestCount) largest.resize(kLargestCount);

  std::vector<Suggestion> cards{
      {.kind = SuggestionKind::sureLeftovers, .leftovers = sure, .size = sizeOfMatches(sure)},
      {.kind = SuggestionKind::otherLeftovers, .leftovers = unsure, .size = sizeOfMatches(unsure)},
      {.kind = SuggestionKind::notOpened, .apps = late, .size = sizeOfApps(late)},
      {.kind = SuggestionKind::largest, .apps = largest, .size = sizeOfApps(largest)},
      copiesCard(rows)};
  // Judged by contents, not by size: a card whose apps all lack a size stays, with size 0.
  std::erase_if(cards,
                [](const Suggestion& card) { return card.leftovers.empty() && card.apps.empty(); });
  return cards;
}

std::int64_t tickedSize(const std::vector<Suggestion>& cards) {
  const auto found = std::ranges::find(cards, SuggestionKind::sureLeftovers, &Suggestion::kind);
  return found == cards.end() ? 0 : found->size;
}

}  // namespace rimvale::Suggestions

std::size_t std::hash<rimvale::Suggestion>::operator()(const rimvale::Suggestion& card) const {
  std::size_t seed = 0;
  base::hashCombine(seed, base::rawText(card.kind));
  base::hashList(seed, card.leftovers);
  base::hashList(seed, card.apps);
  // Order-independent over the set.
  std::size_t copies = 0;
  // Equal sets may iterate in different orders, so the hashes are summed, which gives the same
  // result in any order.
  for (const rimvale::ItemPath& path : card.olderCopies)
    copies += std::hash<rimvale::ItemPath>()(path);
  base::hashCombine(seed, card.olderCopies.size());
  base::hashCombine(seed, copies);
  base::hashCombine(seed, card.size);
  return seed;
}
