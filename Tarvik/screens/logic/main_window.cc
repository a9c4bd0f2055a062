/*
 * Answers the main window's questions about an area from the facts passed in, keeping no state.
 * Where a fact has not arrived yet, the subtitle is absent instead of showing a placeholder.
 */
#include "Tarvik/screens/logic/main_window.h"

#include <algorithm>

#include "Tarvik/model/date_texts.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

const char* areaSymbol(Area area) {
  switch (area) {
    case Area::status:
      return "bird";
    case Area::scan:
      return "viewfinder";
    case Area::startup:
      return "power";
    case Area::access:
      return "person.badge.key";
    case Area::held:
      return "lock";
    case Area::log:
      return "list.bullet.rectangle";
  }
  // Reached only by a value outside the named areas.
  return "";
}

std::optional<std::string> areaSubtitle(Area area, const SubtitleFacts& facts) {
  switch (area) {
    case Area::status:
      if (!facts.checkedAt) return std::nullopt;
      return Words::lastChecked(relativeDateAndTimeText(*facts.checkedAt));
    case Area::scan:
      if (facts.rules == nullptr) return std::nullopt;
      return Words::rulesInUse(facts.rules->count, dayText(facts.rules->date));
    case Area::startup:
      if (facts.startup == nullptr) return std::nullopt;
      // The flag tells Words whether the list has unopened places besides its counted entries.
      return Words::startupCount(static_cast<std::int64_t>(facts.startup->entries.size()),
                                 !facts.startup->unopened.empty());
    case Area::access:
      return Words::accessSubtitle();
    case Area::held:
    case Area::log:
      break;
  }
  return std::nullopt;
}

bool hasCheckAgain(Area area) { return area == Area::status || area == Area::startup; }

std::int64_t shownHeldCount(std::int64_t held, std::int64_t landingOnHeld) {
  // With 5 held and 2 landing the tile shows 3; with 1 held and 2 landing it shows 0, not -1.
  return std::max<std::int64_t>(0, held - landingOnHeld);
}

bool showsHoldBar(Area area, const StartupEntry* chosen) {
  // The null test must come before the entry is read.
  return area == Area::startup && chosen != nullptr && chosen->verdict.level >= Level::unusual &&
         !chosen->holdPaths().empty();
}

}  // namespace tarvik::screens
