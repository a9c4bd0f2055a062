/*
 * Answers questions about a change by looking at which case its variant holds: the three cases
 * with an item share one path through item(), and a removed one falls back on its saved entry.
 */
#include "TarvikCore/startup/startup_change.h"

#include "base/hash.h"

namespace tarvik {

std::string StartupChange::id() const {
  if (const auto* added = std::get_if<Added>(&value_)) return "added|" + added->item.id();
  if (const auto* removed = std::get_if<Removed>(&value_)) return "removed|" + removed->entry.id;
  if (const auto* changed = std::get_if<Changed>(&value_)) {
    return "changed|" + changed->item.id() + "|" + changed->item.runs();
  }
  // With the other three cases ruled out, this must be Rewritten; a fifth case in the variant
  // would make std::get throw here.
  const auto& rewritten = std::get<Rewritten>(value_);
  return "rewritten|" + rewritten.item.id() + "|" + rewritten.item.contentHash;
}

std::string StartupChange::title() const {
  if (const auto* removed = std::get_if<Removed>(&value_)) return removed->entry.name;
  return item()->name();
}

const StartupItem* StartupChange::item() const {
  return std::visit(
      [](const auto& change) -> const StartupItem* {
        // Removed has no `item` member, so this branch must be chosen at compile time for the
        // lambda to build.
        if constexpr (std::is_same_v<std::decay_t<decltype(change)>, Removed>) {
          return nullptr;
        } else {
          return &change.item;
        }
      },
      value_);
}

}  // namespace tarvik

using tarvik::StartupChange;

std::size_t std::hash<StartupChange>::operator()(const StartupChange& change) const {
  std::size_t seed = base::hashAll(change.value().index());
  if (const auto* item = change.item()) {
    base::hashCombine(seed, *item);
  } else {
    base::hashCombine(seed, std::get<StartupChange::Removed>(change.value()).entry);
  }
  return seed;
}
