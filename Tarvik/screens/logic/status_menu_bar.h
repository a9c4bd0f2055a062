#ifndef TARVIK_TARVIK_SCREENS_LOGIC_STATUS_MENU_BAR_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_STATUS_MENU_BAR_H_

// The tray's decisions: whether the glyph carries the attention mark, the outline the glyph is
// drawn from, and what the panel under the icon says (count, live use, the newest matched
// downloads and startup changes, the last scan and the schedule).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "CrandleKit/config/owner_config.h"
#include "Tarvik/model/download_finding.h"
#include "Tarvik/model/scan_phase.h"
#include "Tarvik/model/startup_notice.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/scan/schedule.h"
#include "TarvikCore/verdicts/startup_list.h"

namespace tarvik::screens {

// The glyph is marked while an entry needs a look or any matched download waits.
bool glyphMarked(const std::optional<StartupList>& startup,
                 const std::vector<DownloadFinding>& downloads);

// What the glyph says to a screen reader: the Info.plist's CFBundleName when it is a text.
std::optional<std::string> glyphDescription(const crandle::OwnerConfig& config);

// One step of the glyph's outline in design units (y down): a move, a line or a cubic curve
// given by its end point and its two control points.
struct GlyphStep {
  enum class Kind { move, line, cubic };
  Kind kind;
  double x, y;                // end point
  double c1x, c1y, c2x, c2y;  // control points of a cubic
};

// The design rectangle every glyph is clipped to, the hole cut into the outline, and the one
// closed outline, built once.
struct GlyphRect {
  double x, y, width, height;
};
inline constexpr GlyphRect kGlyphClip{236, 318, 640, 482};
inline constexpr GlyphRect kGlyphHole{476, 412, 92, 92};
const std::array<GlyphStep, 11>& glyphOutline();

// The panel's header count: none before the first look.
std::optional<std::string> panelCount(const std::optional<StartupList>& startup);

// The live-use lines: the microphone's (by name for one program, else by count), then the
// camera's. Key readers are never shown here.
std::vector<std::string> liveLines(const LiveUse& live);

// The scan line: a running scan, else the last scan with what it found, else none yet.
std::string panelScanText(const ScanPhase& phase, const std::optional<LastScan>& last);

// The schedule line, or none when scheduled scans are off.
std::optional<std::string> scheduleText(ScheduledScan scheduled,
                                        const std::optional<Schedule::Why>& waiting);

// One card row of the panel; `canShow` says whether it carries Show.
struct NoticeLook {
  const char* symbol;
  std::string title;
  std::optional<std::string> line;
  std::string when;
  bool danger = false;
  bool canShow = false;

  friend bool operator==(const NoticeLook&, const NoticeLook&) = default;
};

// The rows of the newest three download findings and startup changes, in their order.
std::vector<NoticeLook> downloadRows(const std::vector<DownloadFinding>& findings);
std::vector<NoticeLook> changeRows(const std::vector<StartupNotice>& changes);

// How many rows each of the panel's two lists shows at most.
inline constexpr std::size_t kPanelRows = 3;

// Everything the panel shows, so that a publish that changes none of it changes nothing.
struct PanelLook {
  std::optional<std::string> count;
  std::vector<std::string> live;
  std::vector<NoticeLook> downloads;
  std::vector<std::string> downloadPaths;  // what each download row's Show opens
  std::vector<NoticeLook> changes;
  std::vector<std::string> changeIds;  // each change's item id, "" for a removed item
  std::string scan;
  std::optional<std::string> schedule;
  bool canScan = true;  // false while a scan runs

  friend bool operator==(const PanelLook&, const PanelLook&) = default;
};
PanelLook panelLook(const std::optional<StartupList>& startup, const LiveUse& live,
                    const std::vector<DownloadFinding>& downloads,
                    const std::vector<StartupNotice>& changes, const ScanPhase& phase,
                    const std::optional<LastScan>& last, ScheduledScan scheduled,
                    const std::optional<Schedule::Why>& waiting);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_STATUS_MENU_BAR_H_
