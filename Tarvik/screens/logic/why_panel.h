#ifndef TARVIK_TARVIK_SCREENS_LOGIC_WHY_PANEL_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_WHY_PANEL_H_

// Why an entry has its level: the verdict's reasons in up to four groups by weight, each row
// with its sentence, where it was found, the script line it points at and a note.

#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/verdicts/verdict.h"

namespace tarvik::screens {

struct WhyRow {
  std::string sentence;
  // Where it was found ("run.sh, line 12", the evidence or the changed file); nothing when it
  // is not shown or empty. Shown escaped (shownText).
  std::optional<std::string> where;
  // The script line the reason points at, escaped; nothing without a line and a text.
  std::optional<std::string> scriptLine;
  std::optional<std::string> note;
};

struct WhyGroup {
  std::string title;
  const char* symbol;  // the symbol of every row of the group
  std::vector<WhyRow> rows;
};

// The groups in the fixed order trouble, good to know, ordinary, can't tell, leaving out
// empty ones; the reasons keep the verdict's order.
std::vector<WhyGroup> whyGroups(const Verdict& verdict);

// Whether the reason at `index` of a group may show where it was found: false when it has no
// line and an earlier reason of the group has an equal evidence and an equal file.
bool showsEvidence(const std::vector<Reason>& group, std::size_t index);

// Where a reason was found as its row shows it, before the empty text is left out: the file's
// last path component and the line when both are set, else the evidence for the kinds that
// carry one, the file for a changed pinned file, nothing for the other kinds.
std::optional<std::string> whereFound(const Reason& reason);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_WHY_PANEL_H_
