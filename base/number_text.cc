/*
 * Turns doubles into their shortest exact text, and reads integers and doubles back from text.
 * shortestText lets to_chars choose the digits in exponent form, then either keeps that form or
 * has plainDecimal lay the digits out again. Both readers deal with the sign themselves where
 * from_chars would not take it, and accept a text only when it is consumed to its last character.
 */
#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace base {
namespace {

// Magnitudes outside [1e-4, 2^53] are written with an exponent.
constexpr double kSmallestPlain = 1e-4;
constexpr double kLargestPlain = 9007199254740992.0;

// Writes d.ddd × 10^exponent, given its digits "dddd", as a plain decimal.
std::string plainDecimal(std::string_view digits, int exponent) {
  const auto count = static_cast<int>(digits.size());
  // Digits "15" with exponent -3 take two zeros after the point: "0.0015".
  if (exponent < 0) return "0." + std::string(-exponent - 1, '0') + std::string(digits);
  // Digits "12" with exponent 3 are padded to "1200.0"; with exponent 1 no zero is added and
  // "12.0" results.
  if (exponent >= count - 1)
    return std::string(digits) + std::string(exponent - count + 1, '0') + ".0";
  return std::string(digits.substr(0, exponent + 1)) + "." +
         std::string(digits.substr(exponent + 1));
}

}  // namespace

std::string shortestText(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // The shortest digits that read back as `value`, as "-d.ddde+XX".
  char buffer[32];
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  const std::string_view scientific(buffer, end - buffer);
  const double magnitude = std::fabs(value);
  // Zero lies below the lower limit too, so it is let through here to come out as "0.0".
  if (magnitude != 0 && (magnitude < kSmallestPlain || magnitude > kLargestPlain)) {
    return std::string(scientific);
  }
  // signbit also sees the minus of -0.0, which `value < 0` would miss.
  const std::string_view sign = std::signbit(value) ? "-" : "";
  const std::size_t e = scientific.find('e');
  std::string digits(scientific.substr(sign.size(), e - sign.size()));
  if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
  int exponent = 0;
  // Parsing starts past the exponent's sign, as from_chars refuses a "+": "e-07" gives 7, then -7.
  std::from_chars(scientific.data() + e + 2, end, exponent);
  if (scientific[e + 1] == '-') exponent = -exponent;
  return std::string(sign) + plainDecimal(digits, exponent);
}

std::optional<std::int64_t> strictDecimal(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // from_chars takes a leading "-" but not "+".
  if (text.starts_with('+')) text.remove_prefix(1);
  // A "-" is still in `text`, so the smallest value, -9223372036854775808, parses without
  // overflow.
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> readDouble(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  auto format = std::chars_format::general;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    // from_chars expects hexadecimal digits without their "0x".
    text.remove_prefix(2);
    format = std::chars_format::hex;
  }
  // The sign is taken above: a second one is not a number.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace base
