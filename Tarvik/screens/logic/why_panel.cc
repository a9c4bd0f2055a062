/*
 * Turns a verdict's reasons into the titled groups of rows that explain it. whyGroups pairs each
 * reason list with its heading, and rowOf fills one row, asking showsEvidence whether a place may
 * appear and whereFound what it is. Repeats are judged within one group only, so the same evidence
 * can appear again under another heading.
 */
#include "Tarvik/screens/logic/why_panel.h"

#include <algorithm>

#include "RimvaleCore/files/item_path.h"
#include "Tarvik/screens/logic/shown_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using Kind = Reason::Kind;

// A kind left out of this list shows no evidence text; its row names a place only through a file
// with a line, or as changedSinceTrusted.
constexpr Kind kKindsShowingEvidence[] = {
    Kind::knownRule,        Kind::noSignature,       Kind::adHoc,
    Kind::brokenSignature,  Kind::notNotarized,      Kind::hiddenPlace,
    Kind::tempPlace,        Kind::downloadsPlace,    Kind::programMissing,
    Kind::insertsLibraries, Kind::claimsApple,       Kind::inlineScript,
    Kind::unreadable,       Kind::couldNotRead,      Kind::interpreterPlace,
    Kind::othersCanChange,  Kind::handsOverToHidden, Kind::notFromHomebrew,
};

bool showsItsEvidence(Kind kind) {
  return std::find(std::begin(kKindsShowingEvidence), std::end(kKindsShowingEvidence), kind) !=
         std::end(kKindsShowingEvidence);
}

WhyRow rowOf(const std::vector<Reason>& group, std::size_t index) {
  const Reason& reason = group[index];
  WhyRow row{.sentence = shownText(Words::reason(reason)),
             .where = std::nullopt,
             .scriptLine = std::nullopt,
             .note = Words::reasonNote(reason.kind)};
  // Both tests must pass: the place is no repeat, and its text is not empty. Otherwise the row
  // keeps its sentence and note without a place.
  if (showsEvidence(group, index)) {
    const auto where = whereFound(reason);
    if (where && !where->empty()) row.where = shownText(*where);
  }
  if (reason.line && reason.text && !reason.text->empty()) row.scriptLine = shownText(*reason.text);
  return row;
}

}  // namespace

bool showsEvidence(const std::vector<Reason>& group, std::size_t index) {
  const Reason& reason = group[index];
  if (reason.line) return true;
  // Only reasons before `index` are compared, so the first of a run shows the place: with two
  // lineless reasons of equal evidence and file, index 0 gives true and index 1 false. `index`
  // must lie inside the group.
  return std::none_of(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(index),
                      [&](const Reason& earlier) {
                        return earlier.evidence == reason.evidence && earlier.file == reason.file;
                      });
}

std::optional<std::string> whereFound(const Reason& reason) {
  // Needs both values; a line without a file falls through to the choice by kind.
  if (reason.file && reason.line) {
    return Words::lineEvidence(rimvale::ItemPath(*reason.file).name(), *reason.line);
  }
  if (showsItsEvidence(reason.kind)) return reason.evidence;
  if (reason.kind == Kind::changedSinceTrusted) return reason.file;
  return std::nullopt;
}

std::vector<WhyGroup> whyGroups(const Verdict& verdict) {
  const std::pair<std::string, const char*> heads[] = {
      {Words::groupTrouble(), "exclamationmark.triangle"},
      {Words::groupGoodToKnow(), "info.circle"},
      {Words::groupOrdinary(), "checkmark.circle"},
      {Words::groupCantTell(), "questionmark.circle"},
  };
  // Must stay in the same order and number as `heads`, since one index reads both.
  const std::vector<Reason> reasons[] = {verdict.trouble(), verdict.goodToKnow(),
                                         verdict.ordinary(), verdict.cantTell()};
  std::vector<WhyGroup> groups;
  for (std::size_t g = 0; g < std::size(heads); ++g) {
    if (reasons[g].empty()) continue;
    WhyGroup group{.title = heads[g].first, .symbol = heads[g].second, .rows = {}};
    // Passes the whole list with the index, because a row depends on the reasons before it.
    for (std::size_t i = 0; i < reasons[g].size(); ++i) group.rows.push_back(rowOf(reasons[g], i));
    groups.push_back(std::move(group));
  }
  return groups;
}

}  // namespace tarvik::screens
