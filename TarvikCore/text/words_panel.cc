// Menu-bar panel, new-file, schedule and last-scan texts.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/text.h"

namespace tarvik {

using words::kept;
using words::say;
using words::sayCounted;

// Builds the texts of the menu-bar panel, from single labels up to lines put together from the
// result of a scan, a matched download or the schedule. Larger lines reuse the smaller functions:
// lastScanLine takes its ending from filesMatched or nothingFound, scheduleLine starts from
// scheduled, and cantRead from watchFolder. A change to one of those small texts therefore shows
// in the longer lines too. Values come in as parameters, and nothing is remembered between calls.
const std::string& Words::newDownloads() { return kept<"panel.downloads">(); }
std::string Words::openApp(std::string_view app) { return say<"panel.open">(app); }
const std::string& Words::settingsEllipsis() { return kept<"panel.settings">(); }
const std::string& Words::panelDoesNotDo() { return kept<"panel.doesNotDo">(); }
const std::string& Words::scanRunning() { return kept<"panel.scanning">(); }
const std::string& Words::noScanYet() { return kept<"panel.noScan">(); }

std::string Words::lastScanLine(std::string_view what, std::string_view when, std::int64_t matched,
                                std::int64_t unreadPlaces) {
  // A count of matches other than zero decides the ending, and places left unread are then not
  // mentioned. With matched 0 and unreadPlaces 3 the ending is nothingFound(3) with a full stop
  // added here, while the text from filesMatched is used as it stands.
  return say<"panel.lastScan">(what, when) + " " +
         (matched != 0 ? filesMatched(matched) : nothingFound(unreadPlaces) + ".");
}

std::string Words::filesMatched(std::int64_t files) {
  // The key for several files comes first and the key for exactly one second, the order sayCounted
  // is given throughout.
  return sayCounted<"panel.matched", "panel.matched.one">(files);
}
std::string Words::downloadMatched(std::string_view file) { return say<"download.matched">(file); }

std::string Words::downloadLine(const FileFinding& finding, const std::optional<std::string>& from,
                                bool hold) {
  // Sentences are collected first and joined at the end, so that one left out leaves no stray
  // space behind.
  std::vector<std::string> sentences;
  // Calling front on an empty list is undefined, so the first hit is touched only after this test.
  if (!finding.hits.empty()) {
    const RuleHit& first = finding.hits.front();
    // Only the first hit is named, by its family if it has one and otherwise by the rule itself.
    sentences.push_back(say<"download.rule">(first.family.value_or(first.rule)));
  }
  // Tests whether a source was given, not whether it has characters in it: an empty string still
  // adds this sentence.
  if (from) sentences.push_back(say<"download.from">(*from));
  if (hold) sentences.push_back(openToHold());
  return base::joined(sentences, " ");
}

const std::string& Words::openToHold() { return kept<"download.hold">(); }
const std::string& Words::watchDownloads() { return kept<"downloads.switch">(); }
const std::string& Words::watchDownloadsLine() { return kept<"downloads.line">(); }

std::string Words::watchFolder(WatchFolder folder) {
  if (folder == WatchFolder::desktop) return say<"downloads.folder.desktop">();
  return say<"downloads.folder.downloads">();
}

std::string Words::cantRead(WatchFolder folder) {
  const std::string name = watchFolder(folder);
  // The text takes two values, and the same folder name fills both.
  return say<"downloads.cantRead">(name, name);
}

const std::string& Words::scheduleTitle() { return kept<"schedule.title">(); }
const std::string& Words::scheduleDetail() { return kept<"schedule.detail">(); }

std::string Words::scheduled(ScheduledScan scan) {
  switch (scan) {
    case ScheduledScan::quickDaily:
      return say<"schedule.daily">();
    case ScheduledScan::fullWeekly:
      return say<"schedule.weekly">();
    // Any value other than the two above reads as off, here and in scheduledChip.
    default:
      return say<"schedule.off">();
  }
}

std::string Words::scheduledChip(ScheduledScan scan) {
  switch (scan) {
    case ScheduledScan::quickDaily:
      return say<"schedule.chip.daily">();
    case ScheduledScan::fullWeekly:
      return say<"schedule.chip.weekly">();
    default:
      // Shares its key with scheduled, so off reads the same on the chip as in the longer form.
      return say<"schedule.off">();
  }
}

std::string Words::scheduleLine(ScheduledScan scan, const std::optional<Schedule::Why>& waiting) {
  using Why = Schedule::Why;
  const std::string name = scheduled(scan);
  // No reason to wait is treated like Why::off, and both reach the default. So a daily scan held
  // up by the battery gives "schedule.battery" with the name in it, and one that waits for nothing
  // gives the name and a full stop.
  switch (waiting.value_or(Why::off)) {
    case Why::battery:
      return say<"schedule.battery">(name);
    case Why::lowPower:
      return say<"schedule.lowPower">(name);
    case Why::hot:
      return say<"schedule.hot">(name);
    case Why::inUse:
      return say<"schedule.inUse">(name);
    default:
      return name + ".";
  }
}

const std::string& Words::lastRound() { return kept<"status.lastRound">(); }

std::string Words::lastRoundWhen(std::string_view what, std::string_view when) {
  return say<"status.lastRound.when">(what, when);
}

std::string Words::lastRoundOld(const ScanPlan& plan) {
  // Only a quick plan is called old by the day; any other kind of plan gets the text for a week.
  if (std::holds_alternative<ScanPlan::Quick>(plan.value())) {
    return say<"status.lastRound.oldDay">();
  }
  return say<"status.lastRound.oldWeek">();
}

std::string Words::lastRoundMore(std::int64_t places) {
  return say<"status.lastRound.more">(places);
}

const std::string& Words::ruleNotices() { return kept<"about.notices">(); }

}  // namespace tarvik
