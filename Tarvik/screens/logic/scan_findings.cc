/*
 * Turns scan and hold results into the texts and flags of the findings screen. The functions keep
 * no state and build their results from their arguments alone. File names and rule texts pass
 * through `shownText` on the way, and `hitEntries` relies on `hitSourceLine` for the part that
 * depends on the rule pack.
 */
#include "Tarvik/screens/logic/scan_findings.h"

#include <cmath>
#include <cstdint>

#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

HoldBar holdBar(std::int64_t ticked, std::int64_t findings, bool holdingBusy, bool macReadOnly) {
  // The help depends on the read-only disk alone, so a bar disabled because nothing is ticked or
  // holding is busy carries no help.
  return HoldBar{.line = Words::ticked(ticked, findings),
                 .title = ticked > 0 ? Words::holdItems(ticked) : Words::hold(),
                 .enabled = ticked > 0 && !holdingBusy && !macReadOnly,
                 .help = holdUnavailable(macReadOnly)};
}

std::optional<std::string> holdUnavailable(bool macReadOnly) {
  if (!macReadOnly) return std::nullopt;
  return Words::macReadOnly();
}

bool showsBackToPlaces(const ScanReport& report, std::size_t scanAreas) {
  // Without the check for empty, a report of 0 areas would match 0 current places.
  return !report.areas.empty() && report.areas.size() == scanAreas;
}

std::optional<std::string> hitSourceLine(const RuleHit& hit, const RulePack* pack) {
  if (!hit.source || !pack) return std::nullopt;
  for (const RulePack::Source& source : pack->sources) {
    // The first source of that name decides; a later duplicate is not reached.
    if (source.name != *hit.source) continue;
    std::string line =
        Words::ruleFrom(shownText(Words::ruleSetName(*hit.source)), shownText(source.licence));
    if (hit.author) line += ", " + shownText(*hit.author);
    return line;
  }
  return std::nullopt;
}

std::vector<HitEntry> hitEntries(const FileFinding& finding, const RulePack* pack) {
  std::vector<HitEntry> entries;
  for (const RuleHit& hit : finding.hits) {
    // The size is read before the entry is added, so the first hit gets 0 + 1 = "1".
    entries.push_back(HitEntry{
        .number = std::to_string(entries.size() + 1),
        .reason = Words::reason(Reason::Kind::knownRule),
        .family = hit.family ? shownText(*hit.family) : Words::ruleNamed(shownText(hit.rule)),
        .rule = shownText(hit.rule),
        .sourceLine = hitSourceLine(hit, pack)});
  }
  return entries;
}

std::string heldCountText(double shown) { return Words::heldCount(std::llround(shown)); }

std::vector<crandle::ui::Skipped> heldSkipped(const HoldResult& result, HelperState helper) {
  std::vector<crandle::ui::Skipped> items;
  for (const HoldResult::Skipped& skipped : result.skipped)
    items.push_back(
        {.name = shownText(skipped.path.name()), .reason = Words::skip(skipped.why, helper)});
  return items;
}

}  // namespace tarvik::screens
