/*
 * Words the startup list's filter chips, group headings and rows. Dates are worded relative to the
 * list's own `now` rather than the clock, so rows of one list agree with each other. An entry's
 * verdict level chooses between the trust wording and the description of its item.
 */
#include "Tarvik/screens/logic/startup_screen.h"

#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

std::vector<std::pair<StartupList::Filter, std::string>> filterChips(const StartupList& list) {
  using Filter = StartupList::Filter;
  std::vector<std::pair<Filter, std::string>> chips;
  for (const Filter filter : {Filter::all, Filter::look, Filter::new_, Filter::noApp}) {
    chips.emplace_back(filter,
                       Words::filter(filter, static_cast<std::int64_t>(list.count(filter))));
  }
  return chips;
}

std::string groupHeading(StartupList::When when) {
  switch (when) {
    case StartupList::When::thisWeek:
      return Words::thisWeek();
    case StartupList::When::thisMonth:
      return Words::thisMonth();
    case StartupList::When::earlier:
      break;
  }
  // `earlier` breaks out of the switch to here, so a value outside the enum gets the same heading.
  return Words::earlier();
}

// The comparison is strict, so the distant past itself counts as unknown and leaves `rowDate`
// empty.
bool knownDate(base::Date date) { return date > base::Date::distantPast(); }

std::string rowDate(const StartupList& list, const StartupEntry& entry) {
  const base::Date since = list.since(entry);
  return knownDate(since) ? shortDateText(since, list.now) : std::string();
}

std::string rowLine(const StartupList& list, const StartupEntry& entry) {
  if (entry.verdict.level == Level::yours) {
    const base::Date trusted = entry.trust ? entry.trust->trusted : list.now;
    const std::string when = shortDateText(trusted, list.now);
    // With nothing pinned the wording changes, and the flag tells whether the item has files to
    // pin at all.
    if (entry.nothingPinned()) return Words::trustedUnwatched(when, !entry.item.pinFiles.empty());
    return Words::trustedOn(when);
  }
  // Escaped after the line is put together, which covers whatever parts of the item it contains.
  return shownText(Words::rowLine(entry.item));
}

bool badgeShowsChanged(const StartupEntry& entry) { return entry.changedSinceTrusted(); }

}  // namespace tarvik::screens
