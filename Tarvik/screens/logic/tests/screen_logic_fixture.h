#ifndef TARVIK_TARVIK_SCREENS_LOGIC_TESTS_SCREEN_LOGIC_FIXTURE_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_TESTS_SCREEN_LOGIC_FIXTURE_H_

// Startup entries for the tests of the screens' decisions, and ICU pinned to UTC.

#include <unicode/timezone.h>

#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/verdicts/startup_entry.h"

namespace tarvik::screens::testing {

inline void useUtc() { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC")); }

// An entry of `item` shown and worked out at `level`, with no trust.
inline StartupEntry entryAt(Level level, StartupItem item = tarvik::testing::agent(),
                            std::vector<Reason> reasons = {}) {
  return StartupEntry{.item = std::move(item),
                      .verdict = Verdict{level, reasons},
                      .worked = Verdict{level, reasons},
                      .ignored = false,
                      .trust = std::nullopt,
                      .pinState = std::nullopt};
}

}  // namespace tarvik::screens::testing

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_TESTS_SCREEN_LOGIC_FIXTURE_H_
