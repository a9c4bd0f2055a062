#ifndef TARVIK_TARVIK_MODEL_HOLD_RULES_H_
#define TARVIK_TARVIK_MODEL_HOLD_RULES_H_

// The rules of holding that touch no model field: when a held item expires, and where put-back
// findings return among the shown ones.

#include <cstdint>
#include <optional>
#include <vector>

#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/scan/file_finding.h"
#include "base/date.h"

namespace tarvik {

// How long held files are kept unless the user keeps them.
inline constexpr std::int64_t kKeepHeldDays = 30;

// Held at or before `now`, with fewer than one of kKeepHeldDays left. A date in the future
// never expires.
bool heldExpired(const HeldItem& item, base::Date now);

// The shown findings with the findings of `scanned` that `putBack` returned and `shown` lacks,
// all in the order they had in `scanned` (findings not in it last, in their order); nothing
// when nothing came back among them.
std::optional<std::vector<FileFinding>> findingsAfterPutBack(
    const std::vector<FileFinding>& shown, const std::vector<FileFinding>& scanned,
    const std::vector<HeldItem>& putBack);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_HOLD_RULES_H_
