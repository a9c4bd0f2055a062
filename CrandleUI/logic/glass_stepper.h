#ifndef TARVIK_CRANDLEUI_LOGIC_GLASS_STEPPER_H_
#define TARVIK_CRANDLEUI_LOGIC_GLASS_STEPPER_H_

// The glass stepper's rules, without Qt: limiting to the range, steps that never overflow,
// the typed field's width, the arrow keys and the reading of a typed number.

#include <cstdint>
#include <optional>
#include <string_view>

namespace crandle::ui {

// A closed range of whole numbers; `lower` is at most `upper`.
struct StepRange {
  std::int64_t lower = 0;
  std::int64_t upper = 0;
};

// `value` inside the range: the nearer bound when outside.
std::int64_t limited(std::int64_t value, StepRange range);

// `value` plus `step` (minus it when `direction` is negative), saturated at the ends of the
// 64-bit range, then limited.
std::int64_t stepped(std::int64_t value, std::int64_t step, int direction, StepRange range);

// Minus works above the lower bound, plus below the upper one.
inline bool canStepDown(std::int64_t value, StepRange range) { return value > range.lower; }
inline bool canStepUp(std::int64_t value, StepRange range) { return value < range.upper; }

// The typed field's width: 9 for each character of the upper bound in decimal (at least 3),
// plus 8.
int typedFieldWidth(std::int64_t upper);

// What an arrow key does: a step down (-1) or up (+1), or nothing when the key is not the
// stepper's (typed, left and right belong to the field's caret).
enum class StepKey { left, right, up, down };
std::optional<int> stepKeyDirection(StepKey key, bool typed);

// A typed whole number: optional spaces, an optional "+" or "-" and ASCII digits, nothing
// else. Beyond the 64-bit range it reads as the nearer end by its sign; anything that is not
// a number gives nothing.
std::optional<std::int64_t> typedNumber(std::string_view text);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_GLASS_STEPPER_H_
