#include "CrandleKit/documents/wide_number.h"

#include <algorithm>
#include <limits>

namespace crandle {

std::string decimalText(WideInt value) {
  if (value == 0) return "0";
  const bool negative = value < 0;
  std::string digits;
  // Digit by digit on the magnitude's negative side, which holds the smallest value too.
  for (WideInt rest = negative ? value : -value; rest != 0; rest /= 10) {
    digits.push_back(static_cast<char>('0' - static_cast<int>(rest % 10)));
  }
  if (negative) digits.push_back('-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

std::optional<std::int64_t> narrowed(WideInt value) {
  if (value < std::numeric_limits<std::int64_t>::min() ||
      value > std::numeric_limits<std::int64_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace crandle
