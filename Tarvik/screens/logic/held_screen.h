#ifndef TARVIK_TARVIK_SCREENS_LOGIC_HELD_SCREEN_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_HELD_SCREEN_H_

// The Held area's decisions: what one held file's row says, how its expiry reads and in which
// colour, and which files Put Back and Delete for Good act on together.

#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/tokens.h"
#include "TarvikCore/holding/held_item.h"
#include "base/date.h"

namespace tarvik::screens {

// One held file's row. The outside texts (title, folder, reason) have their control
// characters escaped.
struct HeldRowLook {
  std::string title;
  std::string from;                // "From <the folder it was held from>"
  std::optional<std::string> why;  // its first reason, when it has one
  std::string expiry;              // "Deleted in N days" or "Kept until you delete it"
  crandle::ui::TwoTone expiryInk;  // Ink.primary with 3 days or fewer left, else Ink.tertiary
};
HeldRowLook heldRowLook(const HeldItem& item, base::Date now, bool keepHeld);

// The files of `item`'s group in the order of `held`: what Delete for Good asks about.
std::vector<HeldItem> heldGroupOf(const std::vector<HeldItem>& held, const HeldItem& item);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_HELD_SCREEN_H_
