/*
 * Decides what the rounds view shows from the pointers in `RoundsFacts`, where a report takes
 * precedence over a progress. `placeState` hands a place to `fromReport` or `fromProgress`, which
 * both end in the same `PlaceState`, so the view need not know where a state came from. The lists
 * of a progress are parallel, indexed by place, and are read through `countAt` so that a short
 * list gives no value instead of a read past its end.
 */
#include "Tarvik/screens/logic/scan_rounds.h"

#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

// The entry of `counts` at `index`, when there is one.
std::optional<std::int64_t> countAt(const std::vector<std::int64_t>& counts, std::size_t index) {
  if (index >= counts.size()) return std::nullopt;
  return counts[index];
}

PlaceState fromReport(const ScanReport::Place& place) {
  // One overload per kind of place result: a kind that no overload accepts makes `std::visit` fail
  // to compile.
  struct {
    PlaceState operator()(const ScanReport::Place::Checked& c) const {
      return {PlaceState::Checked{c.files}};
    }
    PlaceState operator()(const ScanReport::Place::Found& f) const {
      return {PlaceState::Found{f.findings}};
    }
    PlaceState operator()(const ScanReport::Place::Waiting&) const {
      return {PlaceState::Waiting{}};
    }
    PlaceState operator()(const ScanReport::Place::Stopped&) const {
      return {PlaceState::Stopped{}};
    }
    PlaceState operator()(const ScanReport::Place::Unread& u) const {
      return {PlaceState::Unread{u.files, u.folders, u.unreadable}};
    }
  } visit;
  return std::visit(visit, place.value());
}

PlaceState fromProgress(const ScanProgress& progress, std::size_t index) {
  if (progress.walking) return {PlaceState::Waiting{}};
  if (progress.done(static_cast<std::int64_t>(index))) {
    const auto found = countAt(progress.foundIn, index);
    // Findings outrank unread parts: a finished place with 2 findings and 1 unreadable file shows
    // `Found{2}`, not `Unread`.
    if (found && *found > 0) return {PlaceState::Found{*found}};
    if (const auto walked = countAt(progress.walkedIn, index)) {
      // The walked count is required here, but a missing count of unopened folders or unreadable
      // files is taken as 0.
      if (progress.partlyUnread(static_cast<std::int64_t>(index)))
        return {PlaceState::Unread{*walked, countAt(progress.unopenedIn, index).value_or(0),
                                   countAt(progress.unreadIn, index).value_or(0)}};
      return {PlaceState::Checked{*walked}};
    }
    return {PlaceState::Waiting{}};
  }
  // Only the place being read can be `Working`, and only when both its counts exist; otherwise it
  // falls through to `Waiting`.
  if (progress.area && *progress.area == static_cast<std::int64_t>(index)) {
    const auto read = countAt(progress.readIn, index);
    const auto of = countAt(progress.toReadIn, index);
    if (read && of) return {PlaceState::Working{*read, *of}};
  }
  return {PlaceState::Waiting{}};
}

}  // namespace

std::string roundsTitle(const RoundsFacts& facts) {
  if (facts.report) {
    const auto count = static_cast<std::int64_t>(facts.report->findings.size());
    return count > 0 ? Words::found(count) : Words::nothingFound(facts.report->partlyUnreadAreas());
  }
  const ScanProgress* progress = facts.progress;
  // The range test protects the indexing below: with 3 areas, an area of 3 or -1 gives the walking
  // text.
  if (progress && !progress->walking && progress->area && facts.areas && *progress->area >= 0 &&
      static_cast<std::size_t>(*progress->area) < facts.areas->size()) {
    return Words::checkingArea(Words::areaName((*facts.areas)[*progress->area]));
  }
  return Words::walking();
}

PlaceState placeState(const RoundsFacts& facts, std::size_t index) {
  if (facts.report) {
    // The report's places are worked out against the scan areas, so without those no result can be
    // matched to an index.
    if (!facts.areas) return {PlaceState::Waiting{}};
    const std::vector<ScanReport::Place> places = facts.report->places(*facts.areas);
    if (index >= places.size()) return {PlaceState::Waiting{}};
    return fromReport(places[index]);
  }
  if (facts.progress) return fromProgress(*facts.progress, index);
  return {PlaceState::Waiting{}};
}

ProgressLine progressLine(const ScanProgress& progress, bool gentle) {
  ProgressLine line{.rolling = !progress.walking,
                    .read = static_cast<double>(progress.read()),
                    .text = Words::staysOnMac(),
                    .gentleNote = std::nullopt};
  // While walking, the text stays the reassurance alone; once reading starts, the counts go in
  // front of it.
  if (line.rolling)
    line.text = Words::readSoFar(progress.read(), progress.toRead()) + " " + Words::staysOnMac();
  if (gentle) line.gentleNote = Words::onBattery();
  return line;
}

RoundsButtons roundsButtons(const RoundsFacts& facts) {
  if (!facts.report) return RoundsButtons::stop;
  // Only the findings decide, so a report of a scan stopped early gets the same buttons as a
  // complete one.
  return facts.report->findings.empty() ? RoundsButtons::newScanAndScanAgain
                                        : RoundsButtons::scanAgainAndReview;
}

std::string reviewPlaceLabel(const ScanArea& area) {
  return Words::reviewPlace() + " " + Words::areaName(area);
}

}  // namespace tarvik::screens
