/*
 * Steps values and reads typed numbers in 64-bit integers that saturate instead of wrapping. A
 * step is added or subtracted with an overflow check and only then limited to the range. Typed
 * text is trimmed, loses its sign and is built up digit by digit; the result is not limited to a
 * range here.
 */
#include "CrandleUI/logic/glass_stepper.h"

#include <algorithm>
#include <limits>
#include <string>

namespace crandle::ui {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

std::int64_t saturatedAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // A sum can only overflow in the direction of b's sign, so that sign picks the end.
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kMax : kMin;
  return sum;
}

std::int64_t saturatedSub(std::int64_t a, std::int64_t b) {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(a, b, &difference)) return b > 0 ? kMin : kMax;
  return difference;
}

std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::int64_t limited(std::int64_t value, StepRange range) {
  return std::min(std::max(value, range.lower), range.upper);
}

std::int64_t stepped(std::int64_t value, std::int64_t step, int direction, StepRange range) {
  return limited(direction < 0 ? saturatedSub(value, step) : saturatedAdd(value, step), range);
}

int typedFieldWidth(std::int64_t upper) {
  const int characters = static_cast<int>(std::to_string(upper).size());
  // An upper bound of 1000 has 4 characters and gives 9 * 4 + 8 = 44; a bound of 5 counts as 3
  // characters and gives 35.
  return 9 * std::max(3, characters) + 8;
}

std::optional<int> stepKeyDirection(StepKey key, bool typed) {
  switch (key) {
    case StepKey::up:
      return 1;
    case StepKey::down:
      return -1;
    case StepKey::right:
      return typed ? std::nullopt : std::optional<int>(1);
    case StepKey::left:
      return typed ? std::nullopt : std::optional<int>(-1);
  }
  return std::nullopt;
}

std::optional<std::int64_t> typedNumber(std::string_view text) {
  text = trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  bool saturated = false;
  for (char c : text) {
    // Tested before saturation, so a stray character after an overlong number still gives nothing.
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Built downwards, so the most negative number fits.
    if (saturated || __builtin_mul_overflow(value, 10, &value) ||
        __builtin_sub_overflow(value, digit, &value))
      saturated = true;
  }
  if (saturated) return negative ? kMin : kMax;
  if (negative) return value;
  // kMin has no positive counterpart in 64 bits, so negating it would overflow; typing
  // 9223372036854775808 without a minus ends here and reads as kMax.
  return value == kMin ? kMax : -value;
}

}  // namespace crandle::ui
