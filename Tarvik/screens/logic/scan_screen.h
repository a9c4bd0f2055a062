#ifndef TARVIK_TARVIK_SCREENS_LOGIC_SCAN_SCREEN_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_SCAN_SCREEN_H_

// The scan area's decisions: which page the scan phase shows, the start choices and the notes
// under a clean result.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "Tarvik/model/scan_phase.h"
#include "TarvikCore/scan/scan_report.h"

namespace tarvik::screens {

enum class ScanPage { start, rounds, heldDone, noRules, findings, clean };

// What the page switch reads of the model besides the phase.
struct ScanPageFacts {
  std::size_t scanAreas = 0;  // places of the current scan
  bool reviewing = false;
  // The model keeps a last hold and it took a file this scan had found.
  bool heldFromScan = false;
};

// Idle: the start choices; running: the rounds. A done report, first match: no findings after a
// hold of this scan's files gives the held-done result; `noRules` the no-rules state; a count
// per place (above 0) while not reviewing the rounds; findings the list; else clean.
ScanPage scanPage(const ScanPhase& phase, const ScanPageFacts& facts);

struct StartChoice {
  enum class Run { offered, quick, full, pick };

  Run run;
  std::string title;
  std::string line;
  const char* symbol;
  bool prominent;
};

// The offered folder first when there is one (prominent, its path shown whole with its control
// and direction characters escaped), then Quick (prominent when nothing is offered), Full and
// Pick Folders.
std::vector<StartChoice> startChoices(const std::optional<rimvale::ItemPath>& offered);

// A line under a result and whether it is the quieter (tertiary) kind.
struct ResultNote {
  std::string text;
  bool tertiary;
};

// The stopped note, then the unreadable count when above 0, then that own folders were left
// out, when some were.
std::vector<ResultNote> resultNotes(const ScanReport& report);

// The notes of a result in the two lines that show them: the first holds the secondary notes,
// the second the tertiary ones, each line's notes in order and a space apart, so none hides
// another.
struct ResultLines {
  std::string secondary;
  std::string tertiary;
};
ResultLines resultLines(const ScanReport& report);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_SCAN_SCREEN_H_
