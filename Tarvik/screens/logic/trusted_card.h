#ifndef TARVIK_TARVIK_SCREENS_LOGIC_TRUSTED_CARD_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_TRUSTED_CARD_H_

// The trusted card's decisions: one row per trusted item, its line, and the count row.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/trust/trust_list.h"
#include "TarvikCore/verdicts/startup_list.h"

namespace tarvik::screens {

// One trusted item's row.
struct TrustedRow {
  TrustedItem item;
  // "runner.sh. Trusted on <when>. Unchanged." and, for an item moved over from Ignore,
  // " Moved over from Ignore." after it.
  std::string line;
};

// The rows, by name compared as plain bytes. Each line names the first program or script file
// (else the item's name) and the state: "Gone" once the item is marked gone, "Unchanged"
// before the first look, "Gone" when the look lists no entry at the item's id, "Changed" when
// its entry's pinned files changed, else "Unchanged".
std::vector<TrustedRow> trustedRows(const TrustList& trusted,
                                    const std::optional<StartupList>& startup);

// The count row's title ("2 items trusted"), only for two items or more.
std::optional<std::string> trustedCountRow(std::int64_t items);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_TRUSTED_CARD_H_
