#include "TarvikCore/startup/timeline.h"

#include <unordered_map>
#include <unordered_set>

#include "TarvikCore/common/canonical_text.h"

namespace tarvik {
namespace {

using Entry = StartupSnapshot::Entry;

Entry entryOf(const StartupItem& item, base::Date firstSeen) {
  return Entry{.id = item.id(),
               .name = item.name(),
               .runs = item.runs(),
               .firstSeen = firstSeen,
               .content = item.contentHash};
}

// The first entry of each id.
std::unordered_map<std::string, const Entry*, CanonicalTextHash, CanonicalTextEqual> firstEntries(
    const StartupSnapshot& snapshot) {
  std::unordered_map<std::string, const Entry*, CanonicalTextHash, CanonicalTextEqual> entries;
  for (const Entry& entry : snapshot.entries) entries.emplace(entry.id, &entry);
  return entries;
}

// Compares one item with its saved entry; appends its change, if any, and returns its entry.
Entry compareItem(const StartupItem& item, const Entry* saved, base::Date now,
                  std::vector<StartupChange>& changes) {
  if (saved == nullptr) {
    changes.push_back(StartupChange::Added{item});
    return entryOf(item, now);
  }
  const std::string runs = item.runs();
  const bool sameRuns = saved->runs.empty() || sameText(saved->runs, runs);
  const bool contentsDiffer = !saved->content.empty() && !item.contentHash.empty() &&
                              !sameText(saved->content, item.contentHash);
  if (!sameRuns) {
    changes.push_back(StartupChange::Changed{item});
    return entryOf(item, now);
  }
  if (contentsDiffer) {
    changes.push_back(StartupChange::Rewritten{item});
    return entryOf(item, now);
  }
  Entry kept = entryOf(item, saved->firstSeen);
  if (kept.content.empty()) kept.content = saved->content;
  return kept;
}

}  // namespace

Timeline::Comparison Timeline::compare(const std::optional<StartupSnapshot>& last,
                                       const std::vector<StartupItem>& items, base::Date now) {
  Comparison result{.changes = {}, .next = StartupSnapshot{.taken = now, .entries = {}}};
  result.next.entries.reserve(items.size());
  if (!last) {
    for (const StartupItem& item : items) result.next.entries.push_back(entryOf(item, item.added));
    return result;
  }
  const auto saved = firstEntries(*last);
  std::unordered_set<std::string, CanonicalTextHash, CanonicalTextEqual> currentIDs;
  for (const StartupItem& item : items) {
    const auto found = saved.find(item.id());
    result.next.entries.push_back(
        compareItem(item, found == saved.end() ? nullptr : found->second, now, result.changes));
    currentIDs.insert(item.id());
  }
  for (const Entry& entry : last->entries) {
    if (!currentIDs.contains(entry.id)) result.changes.push_back(StartupChange::Removed{entry});
  }
  return result;
}

}  // namespace tarvik
