#include "TarvikCore/startup/timeline.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/canonical_text.h"

namespace tarvik {
namespace {

using Entry = StartupSnapshot::Entry;

// The entry of `item`, whose `runs()` the caller made already.
Entry entryOf(const StartupItem& item, base::Date firstSeen, std::string runs) {
  return Entry{.id = item.id(),
               .name = item.name(),
               .runs = std::move(runs),
               .firstSeen = firstSeen,
               .content = item.contentHash};
}

// The saved entries of each id, in saved order. Files saved before items of one place were told
// apart hold several entries of one id (a login and a logout hook, copies of one cron line):
// the n-th item of such a place is compared with the n-th entry saved for it.
class SavedEntries {
 public:
  explicit SavedEntries(const StartupSnapshot& snapshot)
      : first_(snapshot.entries.data()), taken_(snapshot.entries.size(), false) {
    for (const Entry& entry : snapshot.entries) byID_[entry.id].push_back(&entry);
  }

  // The saved entry for the next item of `id`, else the next one left of the item's place
  // under its former id; nothing when there is none.
  const Entry* next(const StartupItem& item) {
    if (const Entry* saved = nextOf(item.id())) return saved;
    return nextOf(item.placeID());
  }

  bool taken(const Entry& entry) const { return taken_[indexOf(entry)]; }

 private:
  const Entry* nextOf(const std::string& id) {
    const auto found = byID_.find(id);
    if (found == byID_.end()) return nullptr;
    for (const Entry* entry : found->second) {
      if (taken_[indexOf(*entry)]) continue;
      taken_[indexOf(*entry)] = true;
      return entry;
    }
    return nullptr;
  }

  std::size_t indexOf(const Entry& entry) const {
    return static_cast<std::size_t>(&entry - first_);
  }

  std::unordered_map<std::string, std::vector<const Entry*>, base::CanonicalTextHash,
                     base::CanonicalTextEqual>
      byID_;
  const Entry* first_;
  std::vector<bool> taken_;  // by the saved entries' places
};

// Compares one item with its saved entry; appends its change, if any, and returns its entry.
Entry compareItem(const StartupItem& item, const Entry* saved, base::Date now,
                  std::vector<StartupChange>& changes) {
  std::string runs = item.runs();
  if (saved == nullptr) {
    changes.push_back(StartupChange::Added{item});
    return entryOf(item, now, std::move(runs));
  }
  const bool sameRuns = saved->runs.empty() || base::sameText(saved->runs, runs);
  const bool contentsDiffer = !saved->content.empty() && !item.contentHash.empty() &&
                              !base::sameText(saved->content, item.contentHash);
  if (!sameRuns) {
    changes.push_back(StartupChange::Changed{item});
    return entryOf(item, now, std::move(runs));
  }
  if (contentsDiffer) {
    changes.push_back(StartupChange::Rewritten{item});
    return entryOf(item, now, std::move(runs));
  }
  Entry kept = entryOf(item, saved->firstSeen, std::move(runs));
  if (kept.content.empty()) kept.content = saved->content;
  return kept;
}

}  // namespace

Timeline::Comparison Timeline::compare(const std::optional<StartupSnapshot>& last,
                                       const std::vector<StartupItem>& items, base::Date now) {
  Comparison result{.changes = {}, .next = StartupSnapshot{.taken = now, .entries = {}}};
  result.next.entries.reserve(items.size());
  if (!last) {
    for (const StartupItem& item : items)
      result.next.entries.push_back(entryOf(item, item.added, item.runs()));
    return result;
  }
  SavedEntries saved(*last);
  for (const StartupItem& item : items)
    result.next.entries.push_back(compareItem(item, saved.next(item), now, result.changes));
  for (const Entry& entry : last->entries) {
    if (!saved.taken(entry)) result.changes.push_back(StartupChange::Removed{entry});
  }
  return result;
}

Timeline::Comparison Timeline::keepingHidden(Comparison compared,
                                             const std::vector<UnopenedPlace>& unopened) {
  if (unopened.empty()) return compared;
  std::vector<StartupChange> changes;
  changes.reserve(compared.changes.size());
  for (StartupChange& change : compared.changes) {
    const auto* removed = std::get_if<StartupChange::Removed>(&change.value());
    const bool hidden = removed && std::ranges::any_of(unopened, [&](const UnopenedPlace& place) {
                          return place.hides(removed->entry.id);
                        });
    if (hidden) {
      compared.next.entries.push_back(removed->entry);
    } else {
      changes.push_back(std::move(change));
    }
  }
  compared.changes = std::move(changes);
  return compared;
}

}  // namespace tarvik
