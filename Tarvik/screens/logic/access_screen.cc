/*
 * Decides what the Access area says, as plain values and sentences computed from the tab, the live
 * use and the last read. The body is chosen first; for a tab, the header, live line, sections,
 * seen sessions and foot are then worked out separately, with the state of the grant reading
 * steering both header and foot. Nothing is stored here; only the last function, which opens the
 * flagged kind, changes the model.
 */
#include "Tarvik/screens/logic/access_screen.h"

#include "Tarvik/model/areas/access_model.h"
#include "Tarvik/model/date_texts.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using Reading = AccessReading::Case;

constexpr double kOneMoment = 60;  // sessions shorter than this are told with their start

// Having usage keys is the test used here for a kind that apps can declare.
bool hasUsageKeys(AccessKind kind) { return !usageKeys(kind).empty(); }

// The lines of a tab whose grants were read.
std::vector<std::string> readLines(const AccessTab& tab) {
  std::vector<std::string> lines;
  // The lead line, so it must be pushed first. Two zero counts get a sentence of their own instead
  // of "0 and 0".
  lines.push_back(tab.allowed + tab.notAllowed > 0 ? Words::readLine(tab.allowed, tab.notAllowed)
                                                   : Words::readNone());
  lines.push_back(tab.reading.scope == GrantScope::thisAccount ? Words::readYou()
                                                               : Words::readEveryone());
  if (tab.kind == AccessKind::control) lines.push_back(Words::controlLine());
  if (tab.foldersLocked) lines.push_back(Words::readFoldersLocked());
  if (tab.unreadable > 0) lines.push_back(Words::readPartial(tab.unreadable));
  return lines;
}

// The lines of a tab whose grants were not read.
std::vector<std::string> offLines(const AccessTab& tab, const LiveUse& live,
                                  std::optional<bool> managed) {
  std::vector<std::string> lines;
  // A kind without usage keys gets no line here unless it is the keyboard with no app reading
  // keys. If `managed` isn't true either, the result is empty, so a caller can't count on a lead
  // line.
  if (hasUsageKeys(tab.kind)) {
    lines.push_back(tab.canAsk > 0 ? Words::accessLine(tab.canAsk) : Words::noAppAsks());
  } else if (tab.kind == AccessKind::keyboard && live.keys.empty()) {
    lines.push_back(Words::accessUndeclared());
  }
  // An empty `managed` compares unequal to true, so unknown and false both add nothing.
  if (managed == true) lines.push_back(Words::accessManaged());
  return lines;
}

// The remark a kind adds above the source line, or none.
std::optional<std::string> footRemark(const AccessTab& tab, const LiveUse& live, bool readGrants) {
  switch (tab.kind) {
    case AccessKind::screen:
      if (tab.reading.isRead()) return Words::screenPicker();
      return std::nullopt;
    case AccessKind::keyboard:
      // With no key readers and no grants read, the keyboard tab has nothing for the remark to
      // explain. One live reader is enough to bring it back.
      if (live.keys.empty() && !tab.reading.isRead()) return std::nullopt;
      return readGrants ? Words::keysFoot() : Words::keysFoot() + " " + Words::keysFootOff();
    case AccessKind::files:
      return Words::filesFoot();
    default:
      return std::nullopt;
  }
}

}  // namespace

AccessBody accessBodyOf(bool loaded, bool askingFullDiskAccess, const AccessTab& tab) {
  // The order matters: until loading is done the tab isn't looked at, and the Full Disk Access
  // question wins over whatever the tab holds.
  if (!loaded) return AccessBody::loading;
  if (askingFullDiskAccess) return AccessBody::askingFullDiskAccess;
  // A list Tarvik failed to read is said in the tab's header, not hidden by the empty state.
  using Reading = AccessReading::Case;
  const bool notAsked =
      tab.reading.reading == Reading::off || tab.reading.reading == Reading::locked;
  // All three must hold. An empty keyboard tab with reading off gives `undeclared`; the same tab
  // with a refused reading gives `tab`, and so does one with a single entry.
  if (!hasUsageKeys(tab.kind) && notAsked && tab.isEmpty()) return AccessBody::undeclared;
  return AccessBody::tab;
}

UndeclaredLook undeclaredLook(AccessKind kind) {
  // Every kind but keyboard and screen falls to the accessibility symbol, so a further kind
  // without usage keys would need its own branch to look different.
  const char* symbol = kind == AccessKind::keyboard ? "keyboard"
                       : kind == AccessKind::screen ? "rectangle.dashed.badge.record"
                                                    : "accessibility";
  return {.symbol = symbol,
          .title = Words::accessKind(kind),
          .line = Words::accessUndeclared(),
          .action = Words::seeWhoYouLetIn()};
}

std::vector<std::string> headerLines(const AccessTab& tab, const LiveUse& live,
                                     std::optional<bool> managed) {
  // There is no default, so a compiler that warns about unhandled cases can point here when a
  // reading is added. The empty list at the end serves values outside the enum.
  switch (tab.reading.reading) {
    case Reading::read:
      return readLines(tab);
    case Reading::off:
      return offLines(tab, live, managed);
    case Reading::locked:
      // The lead line still counts the apps that can ask, since that number doesn't come from the
      // locked list.
      return {tab.canAsk > 0 ? Words::canAskCount(tab.canAsk) : Words::noAppAsks(),
              Words::readLocked()};
    case Reading::refused:
      return {Words::readRefused()};
    case Reading::link:
      return {Words::readLink()};
    case Reading::unknownLayout:
      return {Words::readUnknown()};
    case Reading::noFullDiskAccess:
      return {Words::readNoFDA()};
  }
  return {};
}

bool headerOffersFullDiskAccess(const AccessTab& tab) {
  return tab.reading.reading == Reading::noFullDiskAccess;
}

std::optional<std::string> liveText(AccessKind kind, const LiveUse& live) {
  switch (kind) {
    case AccessKind::keyboard:
      if (live.keys.empty()) return std::nullopt;
      return Words::liveKeys(static_cast<std::int64_t>(live.keys.size()));
    case AccessKind::microphone:
      if (live.microphone.empty()) return std::nullopt;
      // A single microphone user is named; two or more are only counted, which keeps the sentence
      // short.
      if (live.microphone.size() == 1) return Words::liveMic(live.microphone.front().name);
      return Words::liveMicMany(static_cast<std::int64_t>(live.microphone.size()));
    case AccessKind::camera:
      // The camera is known only as on or off here, so its sentence names no app.
      if (!live.cameraOn) return std::nullopt;
      return Words::liveCamera();
    default:
      return std::nullopt;
  }
}

std::string sectionTitle(AccessSectionKind section, std::size_t entries) {
  std::string title = Words::accessGroup(section);
  if (section == AccessSectionKind::needsLook) title += " (" + std::to_string(entries) + ")";
  return title;
}

std::optional<std::string> sectionNote(AccessSectionKind section) {
  if (section == AccessSectionKind::neverAsked) return Words::neverAskedLine();
  return std::nullopt;
}

std::optional<std::string> unreadableNote(AccessKind kind, std::size_t unreadable) {
  // A count above zero is still dropped for a kind without usage keys, as a missing declaration
  // means nothing there.
  if (unreadable == 0 || !hasUsageKeys(kind)) return std::nullopt;
  return Words::accessUnreadable(static_cast<std::int64_t>(unreadable));
}

std::optional<UseLog::Device> seenDevice(AccessKind kind) {
  if (kind == AccessKind::camera) return UseLog::Device::camera;
  if (kind == AccessKind::microphone) return UseLog::Device::microphone;
  return std::nullopt;
}

std::string seenSentence(const UseLog::Session& session, base::Date reference) {
  const std::string start = accessTimeText(session.start);
  // Both day tests use `reference`, not the clock, so the text stays true to the moment of the
  // access read even when it is drawn after midnight.
  const std::string when = sameDay(session.start, reference)
                               ? Words::todayAt(start)
                               : Words::dayAt(accessDayText(session.start, reference), start);
  // A session of 59 seconds is told with its start alone; one of exactly 60 gets its end time too.
  // In both forms a session without an app takes the camera's wording.
  if (session.end.secondsSince(session.start) < kOneMoment) {
    return session.app ? Words::seenMicAt(*session.app, when) : Words::seenCameraAt(when);
  }
  const std::string until = accessTimeText(session.end);
  return session.app ? Words::seenMic(*session.app, when, until) : Words::seenCamera(when, until);
}

std::vector<std::string> seenSentences(const UseLog& log, UseLog::Device device,
                                       base::Date reference) {
  std::vector<std::string> sentences;
  // The order and the limit are those of `recent`; nothing is sorted or cut here.
  for (const UseLog::Session& session : log.recent(device)) {
    sentences.push_back(seenSentence(session, reference));
  }
  return sentences;
}

std::vector<std::string> footLines(const AccessTab& tab, const LiveUse& live, bool readGrants,
                                   base::Date accessAt) {
  std::vector<std::string> lines;
  if (auto remark = footRemark(tab, live, readGrants)) lines.push_back(std::move(*remark));
  // Only grants that were read carry the time of the read. Otherwise the setting picks the source
  // line: the short one when reading is on but failed to give a list, the full one when it is off.
  if (tab.reading.isRead()) {
    lines.push_back(Words::readSource(accessTimeText(accessAt)));
  } else {
    lines.push_back(readGrants ? Words::accessSourceShort() : Words::accessSource());
  }
  return lines;
}

std::optional<std::string> accessStatusText(bool readGrants,
                                            const std::optional<AccessBoard>& board) {
  // The board must be tested before its count is read. `onlyGone` is passed along so that the
  // wording can differ when it is set.
  if (!readGrants || !board || board->flagged < 1) return std::nullopt;
  return Words::statusAccess(board->flagged, board->onlyGone);
}

void openFlaggedAccess(AccessModel& model) {
  // The outer test is for a board, the inner one for a flagged kind. If either is missing, the
  // selected kind stays and the area opens all the same.
  if (*model.accessBoard) {
    if (const std::optional<AccessKind> first = (*model.accessBoard)->firstFlagged) {
      // Set before the area changes, so whoever reacts to the area finds the right kind already
      // selected.
      model.accessKind.set(*first);
    }
  }
  model.area.set(Area::access);
}

}  // namespace tarvik::screens
