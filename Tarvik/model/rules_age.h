#ifndef TARVIK_TARVIK_MODEL_RULES_AGE_H_
#define TARVIK_TARVIK_MODEL_RULES_AGE_H_

// Whether the installed rule pack looks old.

#include <optional>
#include <string_view>

#include "TarvikCore/scan/rule_pack.h"
#include "base/date.h"

namespace tarvik {

// A pack's date "yyyy-MM-dd" as the start of that day in the local time zone; nothing for any
// other text or a day that does not exist.
std::optional<base::Date> rulePackDay(std::string_view date);

// True when more than 30 days lie between the later of the pack's day and `lastCheck` and
// `now`. No pack, or a pack whose date does not read as a day, never looks old.
bool rulesLookOld(const std::optional<RulePack>& pack, std::optional<base::Date> lastCheck,
                  base::Date now);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_RULES_AGE_H_
