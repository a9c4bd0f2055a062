/*
 * Hands out a date of opening only for the kind `opened`, and hashes the same two fields that
 * equality compares.
 */
#include "RimvaleCore/apps/last_seen.h"

#include "base/hash.h"

namespace rimvale {

namespace {
constexpr double kSecondsPerDay = 86400;
}  // namespace

std::optional<base::Date> LastSeen::openedDate() const {
  if (kind != Kind::opened) return std::nullopt;
  return date;
}

std::optional<base::Date> LastSeen::notOpened(int days, base::Date now) const {
  // Exactly `days` times 86400 seconds is enough; a `date` after `now` gives nothing even for 0
  // days.
  if (kind != Kind::opened || now.secondsSince(date) < days * kSecondsPerDay) return std::nullopt;
  return date;
}

}  // namespace rimvale

std::size_t std::hash<rimvale::LastSeen>::operator()(const rimvale::LastSeen& seen) const {
  return base::hashAll(static_cast<int>(seen.kind), seen.date);
}
