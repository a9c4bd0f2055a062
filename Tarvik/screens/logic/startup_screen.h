#ifndef TARVIK_TARVIK_SCREENS_LOGIC_STARTUP_SCREEN_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_STARTUP_SCREEN_H_

// The startup screen's texts: the filter chips with their counts, the group headings and what
// one row says.

#include <string>
#include <utility>
#include <vector>

#include "TarvikCore/verdicts/startup_list.h"

namespace tarvik::screens {

// The four chips in order, each with its filter's count whatever filter is chosen.
std::vector<std::pair<StartupList::Filter, std::string>> filterChips(const StartupList& list);

std::string groupHeading(StartupList::When when);

// Whether `date` is a real date: a crontab line has none, and its date is the distant past.
bool knownDate(base::Date date);

// The date column of a row: the short date of when the entry counts as first seen; empty when
// that date is not known.
std::string rowDate(const StartupList& list, const StartupEntry& entry);

// The line under a row's name: for a `yours` entry when it was trusted (the list's `now` when
// it has no trust record), else the item's signer and owner. Shown escaped.
std::string rowLine(const StartupList& list, const StartupEntry& entry);

// The row's badge carries the changed mark exactly when a pinned file changed.
bool badgeShowsChanged(const StartupEntry& entry);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_STARTUP_SCREEN_H_
