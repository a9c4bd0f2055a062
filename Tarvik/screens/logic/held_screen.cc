#include "Tarvik/screens/logic/held_screen.h"

#include <algorithm>
#include <iterator>

#include "Tarvik/model/hold_rules.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// At or below this many days left the expiry text turns from tertiary to primary ink.
constexpr std::int64_t kHeldSoonDays = 3;

}  // namespace

HeldRowLook heldRowLook(const HeldItem& item, base::Date now, bool keepHeld) {
  HeldRowLook look{.title = shownText(item.title),
                   .from = Words::heldFrom(shownText(item.original.parent().string())),
                   .why = std::nullopt,
                   .expiry = Words::keptUntilDeleted(),
                   .expiryInk = crandle::ui::Ink::tertiary()};
  if (!item.why.empty()) look.why = shownText(item.why.front());
  if (keepHeld) return look;
  const std::int64_t left = item.daysLeft(now, kKeepHeldDays);
  look.expiry = Words::daysLeft(left);
  if (left <= kHeldSoonDays) look.expiryInk = crandle::ui::Ink::primary();
  return look;
}

std::vector<HeldItem> heldGroupOf(const std::vector<HeldItem>& held, const HeldItem& item) {
  std::vector<HeldItem> group;
  std::ranges::copy_if(held, std::back_inserter(group),
                       [&](const HeldItem& each) { return each.group == item.group; });
  return group;
}

}  // namespace tarvik::screens
