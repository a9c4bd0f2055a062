#ifndef TARVIK_TARVIK_SCREENS_LOGIC_HELD_SCREEN_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_HELD_SCREEN_H_

// The Held area's decisions: what one held file's row says, how its expiry reads and in which
// colour, and which files Put Back and Delete for Good act on together.

#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/tokens.h"
#include "TarvikCore/holding/held_item.h"
#include "TarvikCore/holding/held_survey.h"
#include "base/date.h"

namespace tarvik::screens {

// What a row's first button does: put the group back, put the one file back beside its taken
// place, or show its folder in the holding folder when it cannot go back.
enum class HeldRowAction { putBack, putBackBeside, showFolder };

// One held file's row. The outside texts (title, folder, reason) have their control
// characters escaped.
struct HeldRowLook {
  std::string title;
  std::string from;                // "From <the folder it was held from>"
  std::optional<std::string> why;  // what stands in its way, else its first reason, if any
  std::string expiry;              // "Deleted in N days" or "Kept until you delete it"
  crandle::ui::TwoTone expiryInk;  // Ink.primary with 3 days or fewer left, else Ink.tertiary
  HeldRowAction action = HeldRowAction::putBack;
  bool canDelete = true;  // Delete for Good is offered
};
// `issue` is what stands in the way of putting it back, with `itemFolder`, its folder in the
// holding folder: a held copy that is gone or changed is shown there, a taken place is put
// back beside (a file the helper holds is put back once its place is free), and a file held
// from inside the holding folder is only shown.
HeldRowLook heldRowLook(const HeldItem& item, base::Date now, bool keepHeld,
                        std::optional<HeldIssue> issue = std::nullopt,
                        const rimvale::ItemPath& itemFolder = rimvale::ItemPath());
// The row's title: the item's, with its file's name where another file of `held` was held with
// it under the same title (Words::heldTitle), escaped.
std::string heldRowTitle(const HeldItem& item, const std::vector<HeldItem>& held);
// An entry of the holding folder that is no held item: its name, the holding folder, what it
// is, Show in Folder and nothing that deletes it.
HeldRowLook strayRowLook(const HeldSurvey::Stray& stray);

// The files of `item`'s group in the order of `held`: what Delete for Good asks about.
std::vector<HeldItem> heldGroupOf(const std::vector<HeldItem>& held, const HeldItem& item);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_HELD_SCREEN_H_
