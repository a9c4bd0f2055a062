/*
 * Builds the menu bar glyph and the whole content of its panel from the model's current values.
 * `panelLook` gathers the other functions' results into one `PanelLook`, whose row lists have
 * companion lists of paths and ids, matched by index. Lists longer than `kPanelRows` are cut to
 * their first entries. Texts from outside are escaped for display, while the paths and ids keep
 * their original form.
 */
#include "Tarvik/screens/logic/status_menu_bar.h"

#include <algorithm>
#include <variant>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// Takes the end point first and the two control points after it, unlike drawing calls that put the
// end point last.
constexpr GlyphStep cubic(double x, double y, double c1x, double c1y, double c2x, double c2y) {
  return {GlyphStep::Kind::cubic, x, y, c1x, c1y, c2x, c2y};
}

template <class T>
std::size_t newestCount(const std::vector<T>& list) {
  // Counts from the front, so the newest entries show only if the caller's list starts with them.
  // With no entries this is 0 and the row loops do nothing.
  return std::min(list.size(), kPanelRows);
}

}  // namespace

bool glyphMarked(const std::optional<StartupList>& startup,
                 const std::vector<DownloadFinding>& downloads) {
  // One download finding is enough to mark the glyph; a missing startup list counts as nothing to
  // look at.
  return !downloads.empty() || (startup && !startup->needALook().empty());
}

std::optional<std::string> glyphDescription(const crandle::OwnerConfig& config) {
  // The configuration keeps only the entries that are texts.
  const auto found = config.info().find("CFBundleName");
  if (found == config.info().end()) return std::nullopt;
  return found->second;
}

const std::array<GlyphStep, 11>& glyphOutline() {
  // Static, so the returned reference stays valid. A step starts where the one before it ended,
  // and the last curve returns to the starting point (252, 580), which closes the shape; moving
  // one end point therefore bends two steps.
  static constexpr std::array<GlyphStep, 11> kOutline{{
      {GlyphStep::Kind::move, 252, 580, 0, 0, 0, 0},
      cubic(300, 440, 240, 540, 262, 470),
      cubic(400, 412, 325, 420, 360, 405),
      cubic(640, 326, 470, 384, 540, 332),
      cubic(830, 420, 740, 318, 810, 362),
      cubic(900, 1030, 862, 560, 912, 800),
      {GlyphStep::Kind::line, 500, 1030, 0, 0, 0, 0},
      cubic(430, 640, 476, 860, 430, 740),
      cubic(390, 528, 430, 590, 412, 548),
      cubic(292, 540, 360, 525, 320, 530),
      cubic(252, 580, 278, 548, 268, 566),
  }};
  return kOutline;
}

std::optional<std::string> panelCount(const std::optional<StartupList>& startup) {
  // A list not yet present gives no line at all, whereas a present list with nothing to look at
  // gives a text saying so.
  if (!startup) return std::nullopt;
  const auto count = static_cast<std::int64_t>(startup->needALook().size());
  return count > 0 ? Words::needALook(count) : Words::nothingNeedsALook();
}

std::vector<std::string> liveLines(const LiveUse& live) {
  std::vector<std::string> lines;
  // A single microphone user is named; from two on only their number is told. Two users with the
  // camera on thus give two lines: the microphone count, then the camera.
  if (live.microphone.size() == 1) {
    lines.push_back(Words::liveMic(shownText(live.microphone.front().name)));
  } else if (live.microphone.size() > 1) {
    lines.push_back(Words::liveMicMany(static_cast<std::int64_t>(live.microphone.size())));
  }
  if (live.cameraOn) lines.push_back(Words::liveCamera());
  return lines;
}

std::string panelScanText(const ScanPhase& phase, const std::optional<LastScan>& last) {
  // A running scan hides the last scan's line, even when there is one.
  if (std::holds_alternative<ScanPhase::Running>(phase.value)) return Words::scanRunning();
  if (!last) return Words::noScanYet();
  // The finished line is escaped as a whole, so this also covers the plan's title inside it.
  return shownText(Words::lastScanLine(last->plan.title(), relativeDateAndTimeText(last->at),
                                       last->matched, last->partlyUnreadPlaces()));
}

std::optional<std::string> scheduleText(ScheduledScan scheduled,
                                        const std::optional<Schedule::Why>& waiting) {
  // When the schedule is off, a reason for waiting is ignored.
  if (scheduled == ScheduledScan::off) return std::nullopt;
  return Words::scheduleLine(scheduled, waiting);
}

std::vector<NoticeLook> downloadRows(const std::vector<DownloadFinding>& findings) {
  std::vector<NoticeLook> rows;
  for (std::size_t i = 0; i < newestCount(findings); ++i) {
    const DownloadFinding& found = findings[i];
    std::string line = shownText(Words::downloadLine(found.finding, found.from, false));
    // The name is escaped before it goes into the title, while the second line was escaped after
    // it was worded. `line` is moved from only after its emptiness has been tested, and an empty
    // one becomes no line.
    rows.push_back({.symbol = "arrow.down.circle",
                    .title = Words::downloadMatched(shownText(found.finding.path.name())),
                    .line = line.empty() ? std::nullopt : std::optional(std::move(line)),
                    .when = relativeDateAndTimeText(found.date),
                    .danger = true,
                    .canShow = true});
  }
  return rows;
}

std::vector<NoticeLook> changeRows(const std::vector<StartupNotice>& changes) {
  std::vector<NoticeLook> rows;
  for (std::size_t i = 0; i < newestCount(changes); ++i) {
    const StartupNotice& notice = changes[i];
    // Null for a change that has no item: such a row has no second line and cannot be shown, but
    // it still takes up one of the rows.
    const StartupItem* item = notice.change.item();
    rows.push_back({.symbol = "power",
                    .title = shownText(Words::changeTitle(notice.change)),
                    .line = item ? std::optional(shownText(Words::itemLine(*item))) : std::nullopt,
                    .when = relativeDateAndTimeText(notice.date),
                    .danger = false,
                    .canShow = item != nullptr});
  }
  return rows;
}

PanelLook panelLook(const std::optional<StartupList>& startup, const LiveUse& live,
                    const std::vector<DownloadFinding>& downloads,
                    const std::vector<StartupNotice>& changes, const ScanPhase& phase,
                    const std::optional<LastScan>& last, ScheduledScan scheduled,
                    const std::optional<Schedule::Why>& waiting) {
  // The two companion lists start empty because their length depends on the finished rows. A new
  // scan is barred only while one is running.
  PanelLook look{.count = panelCount(startup),
                 .live = liveLines(live),
                 .downloads = downloadRows(downloads),
                 .downloadPaths = {},
                 .changes = changeRows(changes),
                 .changeIds = {},
                 .scan = panelScanText(phase, last),
                 .schedule = scheduleText(scheduled, waiting),
                 .canScan = !std::holds_alternative<ScanPhase::Running>(phase.value)};
  // Bounded by the rows, not by the findings, so path `i` belongs to row `i`. The path is stored
  // unescaped, unlike the row's title, and so still names the real file.
  for (std::size_t i = 0; i < look.downloads.size(); ++i)
    look.downloadPaths.push_back(downloads[i].finding.path.string());
  for (std::size_t i = 0; i < look.changes.size(); ++i) {
    const StartupItem* item = changes[i].change.item();
    // A change without an item adds an empty id instead of being skipped; otherwise the ids after
    // it would slide onto the wrong rows. If the second of three changes has no item, the third id
    // still sits at index 2.
    look.changeIds.push_back(item ? item->id() : std::string());
  }
  return look;
}

}  // namespace tarvik::screens
