#ifndef TARVIK_TARVIKCORE_VERDICTS_STARTUP_LIST_H_
#define TARVIK_TARVIKCORE_VERDICTS_STARTUP_LIST_H_

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/startup/startup_item.h"
#include "TarvikCore/startup/unopened_place.h"
#include "TarvikCore/trust/pin_state.h"
#include "TarvikCore/trust/trust_list.h"
#include "TarvikCore/verdicts/startup_entry.h"
#include "base/date.h"
#include "base/enum_table.h"

namespace tarvik {

// The Mac's startup items at one moment, as entries, with the answers the screens ask for.
// Ages are rolling windows measured from `now`: new is less than 7 days (604,800 s), this
// month less than 31 days (2,678,400 s).
struct StartupList {
  // What a list shows: every entry, those that need a look (`suspicious` or `known`), the new
  // ones, and those no app owns.
  enum class Filter { all, look, new_, noApp };
  enum class When { thisWeek, thisMonth, earlier };

  struct Group {
    When when;
    std::vector<StartupEntry> entries;  // newest first

    friend bool operator==(const Group&, const Group&) = default;
  };

  static constexpr double kWeek = 604'800;
  static constexpr double kMonth = 2'678'400;

  std::vector<StartupEntry> entries;  // one per item, in the items' order
  base::Date now;
  std::map<std::string, base::Date> firstSeen;  // by item id
  // The places of the Mac the look could not open, so that what starts from them is missing.
  std::vector<UnopenedPlace> unopened = {};

  // One entry per item, in order, made by StartupEntry::of with these tables; nothing is
  // sorted, merged or dropped. The items are moved into the entries.
  static StartupList of(std::vector<StartupItem> items, base::Date now,
                        const std::map<std::string, std::vector<Reason>>& ruleHits,
                        const std::set<std::string>& ignored,
                        const std::map<std::string, base::Date>& firstSeen,
                        const TrustList& trusted, const std::map<std::string, PinState>& states);

  // When the entry counts as first seen: the later of its first sighting and its item's
  // `added` date, or `added` alone when it was never sighted.
  base::Date since(const StartupEntry& entry) const;

  // The entries a filter shows, in list order, and how many.
  std::vector<StartupEntry> shown(Filter filter) const;
  std::size_t count(Filter filter) const;
  // Whether `filter` shows `entry`.
  bool shows(Filter filter, const StartupEntry& entry) const;

  // By the shown level, in list order: `suspicious` or `known`; exactly `unusual`; `yours`.
  std::vector<StartupEntry> needALook() const;
  std::vector<StartupEntry> alsoNoticed() const;
  std::vector<StartupEntry> yours() const;
  // The new entries, newest first.
  std::vector<StartupEntry> newThisWeek() const;

  // What a filter shows by age, in the order this week, this month, earlier, leaving out
  // empty groups. Newest first within each: by `since`, then the higher level, then the
  // name in code-point order of its composed form; ties keep list order.
  std::vector<Group> groups(Filter filter) const;
  // The entries of `groups` in its order, each with its group, without copying them: pointers
  // into `entries`, valid while they are unchanged.
  struct Placed {
    When when;
    const StartupEntry* entry;
  };
  std::vector<Placed> inGroupOrder(Filter filter) const;

  // The untrusted entries of the whole list that run the same program as `entry` and were
  // judged below `suspicious`: `entry`'s own path first, the rest by path. Empty when `entry`
  // runs no program.
  std::vector<StartupEntry> likeThis(const StartupEntry& entry) const;

  // Whether another entry (another path) that shows `yours` runs the same program as the
  // untrusted `entry`.
  bool runsTrustedScript(const StartupEntry& entry) const;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::StartupList::Filter> {
  using F = tarvik::StartupList::Filter;
  static constexpr std::array entries{
      std::pair{F::all, std::string_view("all")}, std::pair{F::look, std::string_view("look")},
      std::pair{F::new_, std::string_view("new")}, std::pair{F::noApp, std::string_view("noApp")}};
};

#endif  // TARVIK_TARVIKCORE_VERDICTS_STARTUP_LIST_H_
