#include "TarvikCore/startup/timeline.h"

#include <unordered_map>
#include <unordered_set>

#include "base/canonical_text.h"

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

// The saved entries of each id, in saved order. Several items can share an id (the login and
// the logout hook both live in the login window's preferences), so the n-th item of an id is
// compared with the n-th entry saved for it; comparing each with the first would report the
// second as changed at every look.
class SavedEntries {
 public:
  explicit SavedEntries(const StartupSnapshot& snapshot) {
    for (const Entry& entry : snapshot.entries) byID_[entry.id].push_back(&entry);
  }

  // The saved entry for the next item of `id`, or nothing when all of them are taken.
  const Entry* next(const std::string& id) {
    const auto found = byID_.find(id);
    if (found == byID_.end()) return nullptr;
    const std::size_t index = taken_[id]++;
    return index < found->second.size() ? found->second[index] : nullptr;
  }

 private:
  using Index = std::unordered_map<std::string, std::size_t, base::CanonicalTextHash,
                                   base::CanonicalTextEqual>;
  std::unordered_map<std::string, std::vector<const Entry*>, base::CanonicalTextHash,
                     base::CanonicalTextEqual>
      byID_;
  Index taken_;
};

// Compares one item with its saved entry; appends its change, if any, and returns its entry.
Entry compareItem(const StartupItem& item, const Entry* saved, base::Date now,
                  std::vector<StartupChange>& changes) {
  if (saved == nullptr) {
    changes.push_back(StartupChange::Added{item});
    return entryOf(item, now);
  }
  const std::string runs = item.runs();
  const bool sameRuns = saved->runs.empty() || base::sameText(saved->runs, runs);
  const bool contentsDiffer = !saved->content.empty() && !item.contentHash.empty() &&
                              !base::sameText(saved->content, item.contentHash);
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
  SavedEntries saved(*last);
  std::unordered_set<std::string, base::CanonicalTextHash, base::CanonicalTextEqual> currentIDs;
  for (const StartupItem& item : items) {
    result.next.entries.push_back(compareItem(item, saved.next(item.id()), now, result.changes));
    currentIDs.insert(item.id());
  }
  for (const Entry& entry : last->entries) {
    if (!currentIDs.contains(entry.id)) result.changes.push_back(StartupChange::Removed{entry});
  }
  return result;
}

}  // namespace tarvik
