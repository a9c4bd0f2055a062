#include "Tarvik/model/rules_age.h"

#include <algorithm>
#include <ctime>

namespace tarvik {

namespace {

constexpr double kOldAfter = 2'592'000;  // 30 days

// The number of `count` digits at `text[from]`; nothing when any is no digit.
std::optional<int> digits(std::string_view text, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<base::Date> rulePackDay(std::string_view date) {
  if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
  const auto year = digits(date, 0, 4);
  const auto month = digits(date, 5, 2);
  const auto day = digits(date, 8, 2);
  if (!year || !month || !day) return std::nullopt;
  std::tm parts{};
  parts.tm_year = *year - 1900;
  parts.tm_mon = *month - 1;
  parts.tm_mday = *day;
  parts.tm_isdst = -1;
  const std::time_t at = std::mktime(&parts);
  // mktime moves a day that does not exist (April 31) on to a real one; refuse it instead.
  if (at == -1 || parts.tm_year != *year - 1900 || parts.tm_mon != *month - 1 ||
      parts.tm_mday != *day) {
    return std::nullopt;
  }
  return base::Date::fromUnix(static_cast<double>(at));
}

bool rulesLookOld(const std::optional<RulePack>& pack, std::optional<base::Date> lastCheck,
                  base::Date now) {
  if (!pack) return false;
  const std::optional<base::Date> day = rulePackDay(pack->date);
  if (!day) return false;
  const base::Date newer = std::max(*day, lastCheck.value_or(base::Date::distantPast()));
  return now.secondsSince(newer) > kOldAfter;
}

}  // namespace tarvik
