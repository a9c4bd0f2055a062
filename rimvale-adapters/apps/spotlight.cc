/*
 * Answers every question about an item's last use with nothing.
 */
#include "rimvale-adapters/apps/spotlight.h"

namespace rimvale {

std::optional<base::Date> Spotlight::lastUsed(const ItemPath&) { return std::nullopt; }

}  // namespace rimvale
