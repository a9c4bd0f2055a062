#ifndef TARVIK_TARVIK_SCREENS_LOGIC_SCAN_ROUNDS_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_SCAN_ROUNDS_H_

// The rounds view's decisions: the title, each place's state, the progress line, the header's
// buttons and the foot. A running scan gives a progress and no report; an ended one a report.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "TarvikCore/scan/scan_area.h"
#include "TarvikCore/scan/scan_progress.h"
#include "TarvikCore/scan/scan_report.h"

namespace tarvik::screens {

struct RoundsFacts {
  const ScanProgress* progress = nullptr;
  const ScanReport* report = nullptr;
  const std::vector<ScanArea>* areas = nullptr;  // the model's scan areas
};

struct PlaceState {
  struct Working {
    std::int64_t read;
    std::int64_t of;
    friend bool operator==(const Working&, const Working&) = default;
  };
  struct Checked {
    std::int64_t files;
    friend bool operator==(const Checked&, const Checked&) = default;
  };
  struct Found {
    std::int64_t files;
    friend bool operator==(const Found&, const Found&) = default;
  };
  struct Waiting {
    friend bool operator==(const Waiting&, const Waiting&) = default;
  };
  struct Stopped {
    friend bool operator==(const Stopped&, const Stopped&) = default;
  };
  // Done, nothing matched in what could be read: `files` looked at, `folders` that could not
  // be opened, `unreadable` files that could not be read.
  struct Unread {
    std::int64_t files;
    std::int64_t folders;
    std::int64_t unreadable;
    friend bool operator==(const Unread&, const Unread&) = default;
  };

  std::variant<Working, Checked, Found, Waiting, Stopped, Unread> value;

  friend bool operator==(const PlaceState&, const PlaceState&) = default;
};

// The report's count of findings as "found", else "nothing found" (in what could be read, when
// some places could not be read in full); while running, "checking" the place being read, or
// "walking" while listing or when the place is unknown.
std::string roundsTitle(const RoundsFacts& facts);

// The state of place `index`: the report's place result, else what the progress says of it;
// `waiting` for an index the report or the progress does not cover.
PlaceState placeState(const RoundsFacts& facts, std::size_t index);

// The progress line of a running scan.
struct ProgressLine {
  bool rolling;      // a rolling count of `read` leads the text
  double read;       // files read so far
  std::string text;  // the whole line
  std::optional<std::string> gentleNote;
};

ProgressLine progressLine(const ScanProgress& progress, bool gentle);

// The header's buttons: Stop while running; Scan Again and Review after a scan with findings;
// New Scan and Scan Again (prominent) otherwise.
enum class RoundsButtons { stop, scanAgainAndReview, newScanAndScanAgain };

RoundsButtons roundsButtons(const RoundsFacts& facts);

// The accessible label of a place's Review button.
std::string reviewPlaceLabel(const ScanArea& area);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_SCAN_ROUNDS_H_
