#include "TarvikCore/verdicts/startup_list.h"

#include <algorithm>
#include <functional>

#include "base/text.h"

namespace tarvik {
namespace {

std::vector<StartupEntry> chosen(const std::vector<StartupEntry>& entries,
                                 const std::function<bool(const StartupEntry&)>& test) {
  std::vector<StartupEntry> kept;
  std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept), test);
  return kept;
}

const std::string* programOf(const StartupEntry& entry) {
  return entry.item.program ? &entry.item.program->string() : nullptr;
}

bool runsProgram(const StartupEntry& entry, const std::string& program) {
  const std::string* own = programOf(entry);
  return own != nullptr && *own == program;
}

}  // namespace

StartupList StartupList::of(const std::vector<StartupItem>& items, base::Date now,
                            const std::map<std::string, std::vector<Reason>>& ruleHits,
                            const std::set<std::string>& ignored,
                            const std::map<std::string, base::Date>& firstSeen,
                            const TrustList& trusted,
                            const std::map<std::string, PinState>& states) {
  const EntryTables tables{.ruleHits = ruleHits,
                           .ignored = ignored,
                           .firstSeen = firstSeen,
                           .trusted = trusted,
                           .states = states};
  StartupList list{.entries = {}, .now = now, .firstSeen = firstSeen};
  list.entries.reserve(items.size());
  for (const StartupItem& item : items) list.entries.push_back(StartupEntry::of(item, tables));
  return list;
}

base::Date StartupList::since(const StartupEntry& entry) const {
  const auto seen = firstSeen.find(entry.id());
  if (seen == firstSeen.end()) return entry.item.added;
  return std::max(seen->second, entry.item.added);
}

std::vector<StartupEntry> StartupList::shown(Filter filter) const {
  switch (filter) {
    case Filter::all:
      return entries;
    case Filter::look:
      return needALook();
    case Filter::new_:
      return chosen(entries, [this](const StartupEntry& entry) {
        return now.secondsSince(since(entry)) < kWeek;
      });
    case Filter::noApp:
      return chosen(entries, [](const StartupEntry& entry) { return !entry.item.owner; });
  }
  return {};
}

std::size_t StartupList::count(Filter filter) const { return shown(filter).size(); }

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
  std::vector<Group> found = groups(Filter::new_);
  return found.empty() ? std::vector<StartupEntry>() : std::move(found.front().entries);
}

std::vector<StartupList::Group> StartupList::groups(Filter filter) const {
  struct Placed {
    StartupEntry entry;
    base::Date since;
    std::string name;  // composed, so that byte order is code-point order
  };
  std::array<std::vector<Placed>, 3> placed;
  for (StartupEntry& entry : shown(filter)) {
    const base::Date first = since(entry);
    const double age = now.secondsSince(first);
    const std::size_t slot = age < kWeek ? 0 : age < kMonth ? 1 : 2;
    std::string name = base::nfc(entry.item.name());
    placed[slot].push_back(Placed{std::move(entry), first, std::move(name)});
  }

  std::vector<Group> found;
  constexpr std::array kWhens{When::thisWeek, When::thisMonth, When::earlier};
  for (std::size_t slot = 0; slot < placed.size(); ++slot) {
    auto& group = placed[slot];
    if (group.empty()) continue;
    std::stable_sort(group.begin(), group.end(), [](const Placed& a, const Placed& b) {
      if (a.since != b.since) return a.since > b.since;
      if (a.entry.verdict.level != b.entry.verdict.level) {
        return a.entry.verdict.level > b.entry.verdict.level;
      }
      return a.name < b.name;
    });
    Group made{.when = kWhens[slot], .entries = {}};
    for (Placed& one : group) made.entries.push_back(std::move(one.entry));
    found.push_back(std::move(made));
  }
  return found;
}

std::vector<StartupEntry> StartupList::likeThis(const StartupEntry& entry) const {
  const std::string* program = programOf(entry);
  if (program == nullptr) return {};
  std::vector<StartupEntry> alike = chosen(entries, [program](const StartupEntry& other) {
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
    return other.id() != own && runsProgram(other, *program) && other.verdict.level == Level::yours;
  });
}

}  // namespace tarvik
