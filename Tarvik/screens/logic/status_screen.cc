/*
 * Turns the startup list, the last scan, a Mac check and the notification answer into plain
 * structs of words, flags and colours for the status screen to draw. Nothing is kept between
 * calls, so a screen asks again whenever an input changes. Places of a scan go through one private
 * helper before they enter the last-scan card, and the notification functions build on one shared
 * test. Texts that carry an area's name, a date or a host pass through shownText before they are
 * returned.
 */
#include "Tarvik/screens/logic/status_screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <variant>

#include "Tarvik/model/date_texts.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::StateFace;

// Both limits fill at most five lines: five places show in full, while six show four and a line
// that says 2 more.
constexpr std::size_t kPlacesInFull = 5;
constexpr std::size_t kPlacesBesideMore = 4;
constexpr std::size_t kWeekRows = 5;

PlaceLook placeLook(const ScanArea& area, const ScanReport::Place& place) {
  PlaceLook look{
      .name = shownText(Words::areaName(area)), .face = StateFace::waiting(), .state = {}};
  // The face starts as waiting, so the last two branches set only the state. The final branch
  // takes every alternative not named above it, so a new one would read as stopped without a
  // compile error.
  std::visit(
      [&look](const auto& value) {
        using Case = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Case, ScanReport::Place::Checked>) {
          look.face = StateFace::done();
          look.state = Words::areaChecked(value.files);
        } else if constexpr (std::is_same_v<Case, ScanReport::Place::Found>) {
          look.face = StateFace::found(static_cast<int>(value.findings));
          look.state = Words::areaMatched(value.findings);
        } else if constexpr (std::is_same_v<Case, ScanReport::Place::Unread>) {
          look.face = StateFace::off();
          look.state = Words::areaUnread(value.files, value.folders, value.unreadable);
        } else if constexpr (std::is_same_v<Case, ScanReport::Place::Waiting>) {
          look.state = Words::areaWaiting();
        } else {
          look.state = Words::areaStopped();
        }
      },
      place.value());
  return look;
}

}  // namespace

HeroLook heroLook(const StartupList& list) {
  const auto count = static_cast<std::int64_t>(list.needALook().size());
  HeroLook look;
  look.count = count;
  look.title = count == 0 ? Words::nothingNeedsALook() : Words::needALookWords(count);
  look.line =
      Words::checkedStartup(static_cast<std::int64_t>(list.entries.size()),
                            static_cast<std::int64_t>(list.alsoNoticed().size()),
                            static_cast<std::int64_t>(list.yours().size()), !list.unopened.empty());
  // The title leaves its number to the figure beside it, so the spoken name uses the wording that
  // takes the count.
  look.accessibleName = count == 0 ? Words::nothingNeedsALook() : Words::needALook(count);
  if (count > 0) look.review = Words::review(count);
  return look;
}

std::string heroFigureText(double shown) {
  // llround has no defined result for NaN or an infinity, so those become "0" before rounding.
  if (!std::isfinite(shown)) return "0";
  return std::to_string(std::llround(shown));
}

LastRoundLook lastRoundLook(const std::optional<LastScan>& last, base::Date now, bool scanning) {
  LastRoundLook look{.when = Words::noScanYet(),
                     .old = std::nullopt,
                     .button = Words::quickScan(),
                     .plan = ScanPlan::quick(),
                     .canScan = !scanning,
                     .places = {},
                     .more = std::nullopt};
  if (!last) return look;
  look.when =
      shownText(Words::lastRoundWhen(last->plan.title(), relativeDateAndTimeText(last->at)));
  if (last->plan.isOld(last->at, now)) look.old = Words::lastRoundOld(last->plan);
  look.button = Words::scanAgain();
  look.plan = last->plan;
  // Areas and places are matched by index, so the shorter list sets the bound and neither is read
  // past its end.
  const std::size_t count = std::min(last->areas.size(), last->places.size());
  const std::size_t shown = count <= kPlacesInFull ? count : kPlacesBesideMore;
  for (std::size_t i = 0; i < shown; ++i) {
    look.places.push_back(placeLook(last->areas[i], last->places[i]));
  }
  if (shown < count) look.more = Words::lastRoundMore(static_cast<std::int64_t>(count - shown));
  return look;
}

WeekLook weekLook(const StartupList& list) {
  std::vector<StartupEntry> entries = list.newThisWeek();
  WeekLook look;
  if (entries.empty()) return look;
  const auto count = static_cast<std::int64_t>(entries.size());
  look.footer = entries.size() <= kWeekRows
                    ? Words::startedThisWeek(count)
                    : Words::showingOf(static_cast<std::int64_t>(kWeekRows), count);
  // The cut comes after the footer, which needs the full count: 8 entries give a footer of 5 of 8
  // and keep the first five rows.
  if (entries.size() > kWeekRows) entries.resize(kWeekRows);
  look.rows = std::move(entries);
  return look;
}

CheckRowLook checkRowLook(const SystemCheck& check) {
  const bool unknown = check.state == SystemCheck::State::unknown;
  const bool needsLook = check.needsLook();
  CheckRowLook look;
  // needsLook is tested first, so it outranks an unknown state.
  look.dot = needsLook ? CheckDot::danger : unknown ? CheckDot::tertiary : CheckDot::accent;
  look.title = Words::check(check.kind);
  look.shortState = shownText(Words::checkShort(check, dayText));
  if (needsLook || unknown) look.line = shownText(Words::checkLine(check));
  look.openSettings = needsLook;
  return look;
}

bool notifyProblem(const std::optional<FirstRun::Notify>& notify, bool failed) {
  if (notify == FirstRun::Notify::refused) return true;
  // An empty answer compares unequal to allowed, so a failed request without any answer is a
  // problem too.
  return failed && notify != FirstRun::Notify::allowed;
}

std::optional<std::string> notifyLine(const std::optional<FirstRun::Notify>& notify, bool failed) {
  if (!notifyProblem(notify, failed)) return std::nullopt;
  // Past the guard, an answer other than refused means the request failed.
  return notify == FirstRun::Notify::refused ? Words::noNotificationsLine()
                                             : Words::notifyFailedStatus();
}

bool statusListsNewFiles(bool trayShown, const std::optional<FirstRun::Notify>& notify,
                         bool notifyFailed) {
  return !trayShown || notifyProblem(notify, notifyFailed);
}

std::string rulesAgeLine(std::string_view host, const std::optional<RulePack>& pack) {
  // A host decides the line even when a pack is present; the pack's date is used only without one.
  if (!host.empty()) return shownText(Words::rulesOld(host));
  if (!pack) return Words::rulesNoFeed();
  return Words::rulesFromDay(shownText(dayText(pack->date)));
}

}  // namespace tarvik::screens
