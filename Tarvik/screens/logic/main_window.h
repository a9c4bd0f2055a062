#ifndef TARVIK_TARVIK_SCREENS_LOGIC_MAIN_WINDOW_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_MAIN_WINDOW_H_

// The main window's decisions: each area's symbol and subtitle, which headers carry Check
// Again, the Held tile's count and when the hold bar stands under the Startup area.

#include <cstdint>
#include <optional>
#include <string>

#include "TarvikCore/app/area.h"
#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/verdicts/startup_list.h"
#include "base/date.h"

namespace tarvik::screens {

// The sidebar's symbol of an area.
const char* areaSymbol(Area area);

// What the header's subtitle needs of the model.
struct SubtitleFacts {
  std::optional<base::Date> checkedAt;   // when the last look ended
  const RulePack* rules = nullptr;       // the installed pack, if any
  const StartupList* startup = nullptr;  // the last look's list, if any
};

// Status: when the last look ended; scan: the rules in use; startup: how many things start by
// themselves; access: always its line; held and log: none.
std::optional<std::string> areaSubtitle(Area area, const SubtitleFacts& facts);

// Only the status and startup headers carry the reading spinner and Check Again.
bool hasCheckAgain(Area area);

// The held items whose flight to the Held tile has landed: held minus landing, never below 0.
std::int64_t shownHeldCount(std::int64_t held, std::int64_t landingOnHeld);

// The hold bar stands under the Startup area when the chosen entry is at least `unusual` and
// has files to hold.
bool showsHoldBar(Area area, const StartupEntry* chosen);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_MAIN_WINDOW_H_
