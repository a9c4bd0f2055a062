/*
 * Builds rows and derives the maker, the grouping key and the hash from their fields.
 */
#include "RimvaleCore/applist/app_row.h"

#include <utility>

#include "RimvaleCore/applist/maker.h"
#include "base/hash.h"

namespace rimvale {

AppRow AppRow::withLastOpened(AppIdentity identity, std::optional<std::int64_t> size,
                              std::optional<base::Date> lastOpened) {
  std::optional<LastSeen> seen;
  if (lastOpened) seen = LastSeen{.kind = LastSeen::Kind::opened, .date = *lastOpened};
  return AppRow{.identity = std::move(identity), .size = size, .lastSeen = seen};
}

std::optional<std::string> AppRow::maker() const { return maker::name(identity); }

std::string AppRow::makerKey() const {
  // The team id goes first, so apps of one team share a key even when their maker names differ.
  if (const auto& team = identity.teamID()) return *team;
  return maker().value_or("");
}

}  // namespace rimvale

std::size_t std::hash<rimvale::AppRow>::operator()(const rimvale::AppRow& row) const {
  // Covers the same three fields as `==`, so equal rows hash alike.
  std::size_t seed = std::hash<rimvale::AppIdentity>()(row.identity);
  base::hashOptional(seed, row.size);
  base::hashOptional(seed, row.lastSeen);
  return seed;
}
