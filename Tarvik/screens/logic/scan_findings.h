#ifndef TARVIK_TARVIK_SCREENS_LOGIC_SCAN_FINDINGS_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_SCAN_FINDINGS_H_

// The findings screen's decisions: the hold bar, Back's presence, the detail's hit entries with
// their source lines, and the held-done result's count and copied skipped list.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CrandleUI/logic/done_card.h"
#include "TarvikCore/helper/helper_state.h"
#include "TarvikCore/holding/hold_result.h"
#include "TarvikCore/scan/file_finding.h"
#include "TarvikCore/scan/rule_pack.h"
#include "TarvikCore/scan/scan_report.h"

namespace tarvik::screens {

struct HoldBar {
  std::string line;   // "T of N ticked. …"
  std::string title;  // "Hold T Items", or "Hold" with nothing ticked
  bool enabled;       // something ticked, no holding work queued, and a Mac that can be written
  std::optional<std::string> help;  // why Hold cannot act on this Mac; none where it can

  friend bool operator==(const HoldBar&, const HoldBar&) = default;
};

// The bar with `ticked` of `findings` ticked, on a Mac whose disk is read-only or not.
HoldBar holdBar(std::int64_t ticked, std::int64_t findings, bool holdingBusy,
                bool macReadOnly = false);

// Why nothing can be held on this Mac (its disk is read-only), for a Hold button's help text;
// none where holding can act.
std::optional<std::string> holdUnavailable(bool macReadOnly);

// Back to the places shows only when the report counts exactly the current places (above 0).
bool showsBackToPlaces(const ScanReport& report, std::size_t scanAreas);

// One rule hit as the detail lists it; outside texts with control characters escaped.
struct HitEntry {
  std::string number;  // "1", "2", …
  std::string reason;  // the known-rule reason
  std::string family;  // the family, or "Rule <id>" without one
  std::string rule;    // the rule's id as written
  std::optional<std::string> sourceLine;
};

// The source line of `hit`: none without a source, without a pack or when the pack lists no
// source of that name; else "From the <set> rules (<licence>)" and ", <author>" when known.
std::optional<std::string> hitSourceLine(const RuleHit& hit, const RulePack* pack);

std::vector<HitEntry> hitEntries(const FileFinding& finding, const RulePack* pack);

// The held-done count of the number the card shows, rounded half away from zero.
std::string heldCountText(double shown);

// The files a hold skipped, in order, as the done card lists and copies them: the file's name
// (escaped, so it cannot fake a line of the list) and the reason in words, told by the
// helper's state for a file that needs it.
std::vector<crandle::ui::Skipped> heldSkipped(const HoldResult& result, HelperState helper);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_SCAN_FINDINGS_H_
