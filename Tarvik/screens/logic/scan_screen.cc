/*
 * Maps the scan phase and its report to a page, and builds the start choices and result notes
 * shown on those pages. `scanPage` is an ordered chain of tests in which the first match wins.
 * `resultLines` sorts the output of `resultNotes` into two lines, so a note added there reaches
 * the lines too.
 */
#include "Tarvik/screens/logic/scan_screen.h"

#include <variant>

#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

ScanPage scanPage(const ScanPhase& phase, const ScanPageFacts& facts) {
  if (std::holds_alternative<ScanPhase::Idle>(phase.value)) return ScanPage::start;
  const auto* done = std::get_if<ScanPhase::Done>(&phase.value);
  // Any phase that is neither idle nor done shows the rounds.
  if (!done) return ScanPage::rounds;
  const ScanReport& report = done->report;
  // Tested first, so an emptied report shows the hold's result even when `noRules` is set or the
  // area counts match.
  if (report.findings.empty() && facts.heldFromScan) return ScanPage::heldDone;
  if (report.noRules) return ScanPage::noRules;
  // With 3 areas in both counts the rounds show until `reviewing` is set; then the findings decide
  // between the list and the clean page.
  if (facts.scanAreas > 0 && report.areas.size() == facts.scanAreas && !facts.reviewing)
    return ScanPage::rounds;
  return report.findings.empty() ? ScanPage::clean : ScanPage::findings;
}

std::vector<StartChoice> startChoices(const std::optional<rimvale::ItemPath>& offered) {
  std::vector<StartChoice> choices;
  if (offered) {
    choices.push_back({StartChoice::Run::offered, Words::checkFolder(shownText(offered->name())),
                       Words::offeredLine(shownText(offered->string())),
                       "folder.badge.questionmark", true});
  }
  // Quick is prominent exactly when no folder is offered, so one choice is prominent in either
  // case.
  choices.push_back(
      {StartChoice::Run::quick, Words::quickScan(), Words::quickLine(), "bolt", !offered});
  choices.push_back(
      {StartChoice::Run::full, Words::fullScan(), Words::fullLine(), "internaldrive", false});
  choices.push_back(
      {StartChoice::Run::pick, Words::pickFolders(), Words::pickLine(), "folder", false});
  return choices;
}

std::vector<ResultNote> resultNotes(const ScanReport& report) {
  std::vector<ResultNote> notes;
  if (report.stopped) notes.push_back({Words::stopped(), false});
  if (report.unreadable > 0) notes.push_back({Words::unreadable(report.unreadable), true});
  if (report.leftOut > 0) notes.push_back({Words::leftOut(), true});
  return notes;
}

ResultLines resultLines(const ScanReport& report) {
  ResultLines lines;
  for (const ResultNote& note : resultNotes(report)) {
    std::string& line = note.tertiary ? lines.tertiary : lines.secondary;
    // The space goes in only between notes, so a line with one note has no stray space.
    if (!line.empty()) line += ' ';
    line += note.text;
  }
  return lines;
}

}  // namespace tarvik::screens
