#ifndef TARVIK_TARVIK_SCREENS_LOGIC_STATUS_SCREEN_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_STATUS_SCREEN_H_

// The status screen's decisions: the hero's count and words, the last-scan card (when it is
// old, which places show and what each says), the new-this-week card's rows and footer, one
// Mac check's row, and the notification line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CrandleUI/logic/state_face.h"
#include "Tarvik/model/scan_phase.h"
#include "TarvikCore/app/first_run.h"
#include "TarvikCore/checks/system_check.h"
#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/verdicts/startup_list.h"
#include "base/date.h"

namespace tarvik::screens {

// The headline card, from the startup list alone.
struct HeroLook {
  std::int64_t count = 0;             // entries that need a look
  std::string title;                  // the words beside the figure, no digits
  std::string line;                   // checked, unusual and yours sentences
  std::string accessibleName;         // of the text column
  std::optional<std::string> review;  // the Review button's title, only when count > 0
};
HeroLook heroLook(const StartupList& list);

// The rolling figure's text: `shown` to the nearest whole number, halves away from zero.
std::string heroFigureText(double shown);

// One scanned place of the last scan.
struct PlaceLook {
  std::string name;  // the area's name
  crandle::ui::StateFace face;
  std::string state;  // "12 checked", "2 match a rule", "Waiting", "Stopped"
};

// The last-scan card.
struct LastRoundLook {
  std::string when;                 // "No scan since Tarvik opened." or "<title>, <when>"
  std::optional<std::string> old;   // the day or week note when the scan is old
  std::string button;               // "Quick Scan" without a last scan, else "Scan Again"
  ScanPlan plan;                    // what the button starts
  bool canScan = true;              // false while a scan runs
  std::vector<PlaceLook> places;    // at most five; four when more would show
  std::optional<std::string> more;  // "and N more" when places were left out
};
LastRoundLook lastRoundLook(const std::optional<LastScan>& last, base::Date now, bool scanning);

// The new-this-week card: at most five entries, newest first, and the footer under them.
struct WeekLook {
  std::vector<StartupEntry> rows;
  std::optional<std::string> footer;  // none when the week is empty
};
WeekLook weekLook(const StartupList& list);

// The colour of a check's dot.
enum class CheckDot { danger, tertiary, accent };

// One row of the Mac checks card.
struct CheckRowLook {
  CheckDot dot = CheckDot::accent;
  std::string title;
  std::string shortState;           // the value at the row's end
  std::optional<std::string> line;  // only when it needs a look or is unknown
  bool openSettings = false;        // only when it needs a look
};
CheckRowLook checkRowLook(const SystemCheck& check);

// Notifications cannot reach the user: refused, or a failed request not later allowed.
bool notifyProblem(const std::optional<FirstRun::Notify>& notify, bool failed);

// The notification line's text, or none when the line is hidden.
std::optional<std::string> notifyLine(const std::optional<FirstRun::Notify>& notify, bool failed);

// Whether the Status area lists the new files that matched a rule: while no tray shows the
// status item (whose panel lists them) or notifications cannot reach the user, the window is
// the only place they show.
bool statusListsNewFiles(bool trayShown, const std::optional<FirstRun::Notify>& notify,
                         bool notifyFailed);

// The line for rules that look old: with a rule feed, that Tarvik hasn't reached its host
// (`host`) in over 30 days; a build without one (`host` empty) tried nothing, so the line
// gives the day of the rules in use and says that this build fetches none.
std::string rulesAgeLine(std::string_view host, const std::optional<RulePack>& pack);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_STATUS_SCREEN_H_
