#ifndef TARVIK_TARVIK_SCREENS_LOGIC_ACCESS_ROW_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_ACCESS_ROW_H_

// One row of an access tab: its detail lines, its icon and its one button. Days are counted
// from the row's `now`, the moment of the last access read.

#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/access/access_board.h"
#include "base/date.h"

namespace tarvik::screens {

// A detail line; a strong one is drawn in primary ink, the others in secondary.
struct AccessLine {
  std::string text;
  bool strong = false;

  friend bool operator==(const AccessLine&, const AccessLine&) = default;
};

std::vector<AccessLine> accessRowLines(const AccessEntry& entry, base::Date now);

// The row's icon: the app's own icon from `app`, else a symbol.
struct AccessRowIcon {
  std::optional<rimvale::ItemPath> app;
  std::string symbol;  // "questionmark.app.dashed" or "terminal" when there is no `app`
};
AccessRowIcon accessRowIcon(const AccessEntry& entry);

// The row's button: Turn Off in Settings (the kind's privacy pane), Show in Finder (reveals the
// app), or none. Where `paneOpens` is false (this desktop opens no such pane), an entry that
// would offer the pane offers Show in Finder when it has an app, else nothing.
struct AccessRowButton {
  enum class Action { none, turnOff, reveal };
  Action action = Action::none;
  std::string title;
  std::string hint;  // the accessibility hint; for `turnOff` also the tooltip
};
AccessRowButton accessRowButton(const AccessEntry& entry, bool paneOpens);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_ACCESS_ROW_H_
