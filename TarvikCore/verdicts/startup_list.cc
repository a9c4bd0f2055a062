/*
 * Builds the list of startup entries and answers what is asked of it: filtering, counting,
 * grouping by age, and finding entries that run the same program. Entries are made in
 * StartupList::of; the queries that return entries hand back copies, except inGroupOrder, whose
 * pointers lead into the list. The filter rules sit in shows, which shown, count and inGroupOrder
 * share. Ages run from since to the stored now, not to the clock. newThisWeek builds on groups,
 * and groups on inGroupOrder.
 */
#include "TarvikCore/verdicts/startup_list.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

#include "base/text.h"

namespace tarvik {
namespace {

std::vector<StartupEntry> chosen(const std::vector<StartupEntry>& entries,
                                 const std::function<bool(const StartupEntry&)>& test) {
  std::vector<StartupEntry> kept;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept), test);
  return kept;
}

// The pointer leads into the entry's own path text, so it holds only while that entry lives
// unchanged; null means the item has no program.
const std::string* programOf(const StartupEntry& entry) {
  return entry.item.program ? &entry.item.program->string() : nullptr;
}

// An entry without a program matches nothing, so two entries that both lack one are not alike.
bool runsProgram(const StartupEntry& entry, const std::string& program) {
  const std::string* own = programOf(entry);
  return own != nullptr && *own == program;
}

}  // namespace

StartupList StartupList::of(std::vector<StartupItem> items, base::Date now,
                            const std::map<std::string, std::vector<Reason>>& ruleHits,
                            const std::set<std::string>& ignored,
                            const std::map<std::string, base::Date>& firstSeen,
                            const TrustList& trusted,
                            const std::map<std::string, PinState>& states) {
  // The tables are references that serve for this call; the list takes its own copy of firstSeen,
  // because since looks sightings up later.
  const EntryTables tables{.ruleHits = ruleHits,
                           .ignored = ignored,
                           .firstSeen = firstSeen,
                           .trusted = trusted,
                           .states = states};
  StartupList list{.entries = {}, .now = now, .firstSeen = firstSeen};
  list.entries.reserve(items.size());
  for (StartupItem& item : items) list.entries.push_back(StartupEntry::of(std::move(item), tables));
  return list;
}

base::Date StartupList::since(const StartupEntry& entry) const {
  const auto seen = firstSeen.find(entry.id());
  if (seen == firstSeen.end()) return entry.item.added;
  // Sighted on day 3 but added on day 10 gives day 10, so a later added date makes a long-known id
  // new again.
  return std::max(seen->second, entry.item.added);
}

std::vector<StartupEntry> StartupList::shown(Filter filter) const {
  if (filter == Filter::all) return entries;
  return chosen(entries, [&](const StartupEntry& entry) { return shows(filter, entry); });
}

bool StartupList::shows(Filter filter, const StartupEntry& entry) const {
  switch (filter) {
    case Filter::all:
      return true;
    case Filter::look:
      return entry.verdict.level >= Level::suspicious;
    case Filter::new_:
      // A date later than now gives a negative age and still counts as new; an age of exactly
      // 604,800 s does not.
      return now.secondsSince(since(entry)) < kWeek;
    case Filter::noApp:
      return !entry.item.owner;
  }
  return true;
}

std::size_t StartupList::count(Filter filter) const {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(),
                    [&](const StartupEntry& entry) { return shows(filter, entry); }));
}

std::vector<StartupEntry> StartupList::needALook() const {
  return chosen(entries,
                [](const StartupEntry& entry) { return entry.verdict.level >= Level::suspicious; });
}

std::vector<StartupEntry> StartupList::alsoNoticed() const {
  return chosen(entries,
                [](const StartupEntry& entry) { return entry.verdict.level == Level::unusual; });
}

std::vector<StartupEntry> StartupList::yours() const {
  return chosen(entries,
                [](const StartupEntry& entry) { return entry.verdict.level == Level::yours; });
}

std::vector<StartupEntry> StartupList::newThisWeek() const {
  // The filter passes ages below a week, which all fall in slot 0, so there is at most one group
  // and its front holds everything.
  std::vector<Group> found = groups(Filter::new_);
  return found.empty() ? std::vector<StartupEntry>() : std::move(found.front().entries);
}

std::vector<StartupList::Placed> StartupList::inGroupOrder(Filter filter) const {
  struct Key {
    std::size_t slot;
    base::Date since;
    Level level;
    std::string name;  // composed, so that byte order is code-point order
    const StartupEntry* entry;
  };
  std::vector<Key> keys;
  for (const StartupEntry& entry : entries) {
    if (!shows(filter, entry)) continue;
    const base::Date first = since(entry);
    const double age = now.secondsSince(first);
    // An age of 604,799 s gives slot 0, 604,800 s gives 1 and 2,678,400 s gives 2. The slot also
    // indexes kWhens below, so the two must keep the same order.
    const std::size_t slot = age < kWeek ? 0 : age < kMonth ? 1 : 2;
    // The composed name is worked out once per entry here, not again at each comparison of the
    // sort.
    keys.push_back(Key{slot, first, entry.verdict.level, base::nfc(entry.item.name()), &entry});
  }
  // Stable, so that ties keep list order.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.slot != b.slot) return a.slot < b.slot;
    if (a.since != b.since) return a.since > b.since;
    if (a.level != b.level) return a.level > b.level;
    return a.name < b.name;
  });
  constexpr std::array kWhens{When::thisWeek, When::thisMonth, When::earlier};
  std::vector<Placed> placed;
  placed.reserve(keys.size());
  for (const Key& key : keys) placed.push_back(Placed{kWhens[key.slot], key.entry});
  return placed;
}

std::vector<StartupList::Group> StartupList::groups(Filter filter) const {
  std::vector<Group> found;
  for (const Placed& one : inGroupOrder(filter)) {
    // A group opens when the age class changes. This relies on the sorted order, which keeps
    // entries of one class side by side.
    if (found.empty() || found.back().when != one.when)
      found.push_back(Group{.when = one.when, .entries = {}});
    found.back().entries.push_back(*one.entry);
  }
  return found;
}

std::vector<StartupEntry> StartupList::likeThis(const StartupEntry& entry) const {
  const std::string* program = programOf(entry);
  if (program == nullptr) return {};
  std::vector<StartupEntry> alike = chosen(entries, [program](const StartupEntry& other) {
    // Reads worked, the level before trust, not the shown verdict. The given entry gets no
    // exemption: if it is trusted or was judged suspicious, it is missing from its own result.
    return !other.trust && runsProgram(other, *program) && other.worked.level < Level::suspicious;
  });
  const std::string own = entry.id();
  std::stable_sort(alike.begin(), alike.end(),
                   [&own](const StartupEntry& a, const StartupEntry& b) {
                     const bool aOwn = a.id() == own;
                     const bool bOwn = b.id() == own;
                     if (aOwn != bOwn) return aOwn;
                     return a.id() < b.id();
                   });
  return alike;
}

bool StartupList::runsTrustedScript(const StartupEntry& entry) const {
  const std::string* program = programOf(entry);
  if (entry.trust || program == nullptr) return false;
  const std::string own = entry.id();
  return std::any_of(entries.begin(), entries.end(), [&](const StartupEntry& other) {
    // Goes by the shown level, so a trusted entry that shows another level, as after a pinned file
    // changed, does not count.
    return other.id() != own && runsProgram(other, *program) && other.verdict.level == Level::yours;
  });
}

}  // namespace tarvik
