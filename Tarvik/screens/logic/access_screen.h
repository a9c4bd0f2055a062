#ifndef TARVIK_TARVIK_SCREENS_LOGIC_ACCESS_SCREEN_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_ACCESS_SCREEN_H_

// The Access area's decisions: what the area body shows, a tab's header lines and live line,
// its section titles and notes, the seen sessions, the foot's lines, and the status line that
// tells of apps still holding access they may not need.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/access/access_board.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/use_log.h"
#include "base/date.h"

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

// What stands under the chips, or the busy bar alone while loading.
enum class AccessBody { loading, askingFullDiskAccess, undeclared, tab };

// `loaded`: the model has both an access list and a board. A kind apps cannot declare shows its
// empty state while it lists nothing and macOS's list was not read (reading off, or not read on
// this macOS); a list that could not be read shows the tab, whose header says why.
AccessBody accessBodyOf(bool loaded, bool askingFullDiskAccess, const AccessTab& tab);

// The empty state of a kind apps cannot declare, whose list was not read and that lists
// nothing.
struct UndeclaredLook {
  std::string symbol;
  std::string title;
  std::string line;
  std::string action;  // opens the kind's privacy pane
};
UndeclaredLook undeclaredLook(AccessKind kind);

// The header's lines, in order; the first is the lead line.
std::vector<std::string> headerLines(const AccessTab& tab, const LiveUse& live,
                                     std::optional<bool> managed);

// The header offers the Full Disk Access pane (the prominent button).
bool headerOffersFullDiskAccess(const AccessTab& tab);

// The live line's sentence: key readers, microphone users or the camera; none for the other
// kinds and when nothing is in use.
std::optional<std::string> liveText(AccessKind kind, const LiveUse& live);

// A section's title; only `needsLook` carries its count: "Needs a look (3)".
std::string sectionTitle(AccessSectionKind section, std::size_t entries);

// The note under a section's title; only `neverAsked` has one.
std::optional<std::string> sectionNote(AccessSectionKind section);

// The note on app bundles whose Info.plist could not be read; none for kinds apps cannot
// declare and when there are none.
std::optional<std::string> unreadableNote(AccessKind kind, std::size_t unreadable);

// The device whose sessions the tab lists under its sections: camera and microphone only.
std::optional<UseLog::Device> seenDevice(AccessKind kind);

// One recorded session in words, its days and times counted from `reference` (the last
// access read): "Recorder used the microphone today at 10:00 AM."
std::string seenSentence(const UseLog::Session& session, base::Date reference);

// The newest sessions of `device` in words, newest first (at most five).
std::vector<std::string> seenSentences(const UseLog& log, UseLog::Device device,
                                       base::Date reference);

// The foot's lines: the remark of the kind, when it has one, then where the facts come from.
std::vector<std::string> footLines(const AccessTab& tab, const LiveUse& live, bool readGrants,
                                   base::Date accessAt);

// The status line's text, or none when it takes no room: grants not read, no board yet, or
// nothing flagged.
std::optional<std::string> accessStatusText(bool readGrants,
                                            const std::optional<AccessBoard>& board);

// The status line's button: the first flagged kind becomes the selected one, then the Access
// area shows.
void openFlaggedAccess(AccessModel& model);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_ACCESS_SCREEN_H_
