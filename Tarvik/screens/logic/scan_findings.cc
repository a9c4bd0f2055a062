#include "Tarvik/screens/logic/scan_findings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/reasons/reason.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

std::vector<std::string> tickedInOrder(const ScanReport& report,
                                       const std::set<std::string>& ticked) {
  std::vector<std::string> ids;
  for (const FileFinding& finding : report.findings) {
    if (ticked.contains(finding.path.string())) ids.push_back(finding.path.string());
  }
  return ids;
}

std::int64_t tickedCount(const ScanReport& report, const std::set<std::string>& ticked) {
  // Findings in the order of their ids (as a scan sorts them) meet the ticks in one walk, far
  // cheaper than a lookup each; a finding out of that order sends the rest to lookups.
  std::int64_t count = 0;
  auto tick = ticked.begin();
  const std::string* previous = nullptr;
  for (const FileFinding& finding : report.findings) {
    const std::string& id = finding.path.string();
    if (previous && id < *previous) {
      const auto rest = std::span(report.findings)
                            .subspan(static_cast<std::size_t>(&finding - report.findings.data()));
      return count + std::ranges::count_if(rest, [&](const FileFinding& each) {
               return ticked.contains(each.path.string());
             });
    }
    previous = &id;
    while (tick != ticked.end() && *tick < id) ++tick;
    if (tick != ticked.end() && *tick == id) ++count;
  }
  return count;
}

HoldBar holdBar(std::int64_t ticked, std::int64_t findings, bool holdingBusy) {
  return HoldBar{.line = Words::ticked(ticked, findings),
                 .title = ticked > 0 ? Words::holdItems(ticked) : Words::hold(),
                 .enabled = ticked > 0 && !holdingBusy};
}

HoldBar holdBar(const ScanReport& report, const std::set<std::string>& ticked, bool holdingBusy) {
  return holdBar(tickedCount(report, ticked), static_cast<std::int64_t>(report.findings.size()),
                 holdingBusy);
}

bool showsBackToPlaces(const ScanReport& report, std::size_t scanAreas) {
  return !report.areas.empty() && report.areas.size() == scanAreas;
}

std::optional<std::string> hitSourceLine(const RuleHit& hit, const RulePack* pack) {
  if (!hit.source || !pack) return std::nullopt;
  for (const RulePack::Source& source : pack->sources) {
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

std::vector<crandle::ui::Skipped> heldSkipped(const HoldResult& result) {
  std::vector<crandle::ui::Skipped> items;
  for (const HoldResult::Skipped& skipped : result.skipped)
    items.push_back({.name = shownText(skipped.path.name()), .reason = Words::skip(skipped.why)});
  return items;
}

}  // namespace tarvik::screens
