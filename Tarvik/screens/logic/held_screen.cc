/*
 * Builds what a row of the Held area says and offers, for a held file or for a stray entry. The
 * row starts from the texts and ink of a file kept without a limit; the issue, if any, picks the
 * button and the reason, and the countdown replaces the expiry last. Text taken from items and
 * paths passes through shownText on its way into the look. Nothing is kept between calls, so the
 * caller passes the time, the issue and the held list each time.
 */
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

// The place an issue's text names.
std::string issuePlace(HeldIssue issue, const HeldItem& item, const rimvale::ItemPath& itemFolder) {
  // These two issues concern the held copy, so the text names its folder in the holding folder,
  // not the original place.
  if (issue == HeldIssue::missing || issue == HeldIssue::damaged) return itemFolder.string();
  if (issue == HeldIssue::sameOriginal) return item.original.parent().string();
  return item.original.string();
}

// A file the helper holds goes back only to its own place, so a taken place is for the user to
// clear before Put Back.
HeldRowAction actionFor(std::optional<HeldIssue> issue, bool helperHeld) {
  // Without an issue the helper makes no difference; it matters only for a taken place.
  if (!issue) return HeldRowAction::putBack;
  switch (*issue) {
    case HeldIssue::placeTaken:
      return helperHeld ? HeldRowAction::putBack : HeldRowAction::putBackBeside;
    case HeldIssue::sameOriginal:
      return HeldRowAction::putBack;
    default:
      return HeldRowAction::showFolder;
  }
}

}  // namespace

std::string heldRowTitle(const HeldItem& item, const std::vector<HeldItem>& held) {
  return shownText(Words::heldTitle(item, held));
}

HeldRowLook heldRowLook(const HeldItem& item, base::Date now, bool keepHeld,
                        std::optional<HeldIssue> issue, const rimvale::ItemPath& itemFolder) {
  HeldRowLook look{.title = shownText(item.title),
                   .from = Words::heldFrom(shownText(item.original.parent().string())),
                   .why = std::nullopt,
                   .expiry = Words::keptUntilDeleted(),
                   .expiryInk = crandle::ui::Ink::tertiary(),
                   .action = actionFor(issue, item.helperHeld.value_or(false))};
  // An issue outranks the item's own first reason; with neither, the row has no reason at all.
  if (issue)
    look.why = shownText(Words::heldIssue(*issue, issuePlace(*issue, item, itemFolder),
                                          item.helperHeld.value_or(false)));
  else if (!item.why.empty())
    look.why = shownText(item.why.front());
  // The initial expiry and tertiary ink already suit a file that is kept, so the countdown is
  // skipped.
  if (keepHeld) return look;
  const std::int64_t left = item.daysLeft(now, kKeepHeldDays);
  look.expiry = Words::daysLeft(left);
  // With 4 days left the ink stays tertiary; 3, 0 or a negative count turns it primary.
  if (left <= kHeldSoonDays) look.expiryInk = crandle::ui::Ink::primary();
  return look;
}

HeldRowLook strayRowLook(const HeldSurvey::Stray& stray) {
  return HeldRowLook{.title = shownText(stray.path.name()),
                     .from = Words::heldFrom(shownText(stray.path.parent().string())),
                     .why = Words::heldStray(stray.heldFile),
                     .expiry = "",
                     .expiryInk = crandle::ui::Ink::tertiary(),
                     .action = HeldRowAction::showFolder,
                     .canDelete = false};
}

std::vector<HeldItem> heldGroupOf(const std::vector<HeldItem>& held, const HeldItem& item) {
  std::vector<HeldItem> group;
  // Copying in list order keeps the order of `held`. The item itself is in the result only if
  // `held` contains it, and a group without a match gives an empty list.
  std::ranges::copy_if(held, std::back_inserter(group),
                       [&](const HeldItem& each) { return each.group == item.group; });
  return group;
}

}  // namespace tarvik::screens
