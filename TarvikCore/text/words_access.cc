// Access texts: the kinds, the area's lines, reading macOS's own list, live use and the log of
// use seen while running.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

using words::kept;
using words::say;
using words::sayCounted;

// Turns access kinds, counts, flags and ready-made day or time texts into the lines shown about
// what apps may reach. Each method picks a text key fixed at compile time and passes its values
// on, and no call here depends on an earlier one. Lines with no values mostly come back by
// reference through `kept`, while those with values, or chosen by a switch, are built by `say` or
// `sayCounted` and returned by value. Dates are not formatted here: callers pass them as text, or,
// for flagLine, as a function that writes them.
std::string Words::accessKind(AccessKind kind) {
  switch (kind) {
    case AccessKind::camera:
      return say<"access.camera">();
    case AccessKind::microphone:
      return say<"access.microphone">();
    case AccessKind::screen:
      return say<"access.screen">();
    case AccessKind::files:
      return say<"access.files">();
    case AccessKind::location:
      return say<"access.location">();
    case AccessKind::contacts:
      return say<"access.contacts">();
    case AccessKind::automation:
      return say<"access.automation">();
    case AccessKind::control:
      return say<"access.control">();
    // The keyboard kind has no case of its own, so a kind added without a case would also read as
    // keyboard access.
    default:
      return say<"access.keyboard">();
  }
}

// Works through the same kinds as accessKind but draws on the separate `access.chip` keys. A new
// kind has to be added to both switches, because the default keeps the usual unhandled-case
// warning quiet and the chip would show the keyboard text.
std::string Words::accessChip(AccessKind kind) {
  switch (kind) {
    case AccessKind::camera:
      return say<"access.chip.camera">();
    case AccessKind::microphone:
      return say<"access.chip.microphone">();
    case AccessKind::screen:
      return say<"access.chip.screen">();
    case AccessKind::files:
      return say<"access.chip.files">();
    case AccessKind::location:
      return say<"access.chip.location">();
    case AccessKind::contacts:
      return say<"access.chip.contacts">();
    case AccessKind::automation:
      return say<"access.chip.automation">();
    case AccessKind::control:
      return say<"access.chip.control">();
    default:
      return say<"access.chip.keyboard">();
  }
}

// From here to readLink the texts take no values, so the string held by `kept` is handed out by
// reference. Code that wants to change or extend one has to work on its own copy.
const std::string& Words::accessSubtitle() { return kept<"access.subtitle">(); }
const std::string& Words::seeWhoYouLetIn() { return kept<"access.seeList">(); }
const std::string& Words::accessCanAsk() { return kept<"access.canAsk">(); }
const std::string& Words::accessSource() { return kept<"access.source">(); }
const std::string& Words::accessSourceShort() { return kept<"access.source.short">(); }
const std::string& Words::accessUndeclared() { return kept<"access.undeclared">(); }
const std::string& Words::noAppAsks() { return kept<"access.none">(); }
const std::string& Words::neverAskedLine() { return kept<"access.group.neverLine">(); }
const std::string& Words::accessManaged() { return kept<"access.managed">(); }
const std::string& Words::controlLine() { return kept<"access.control.line">(); }
const std::string& Words::screenPicker() { return kept<"access.screen.picker">(); }
const std::string& Words::filesFoot() { return kept<"access.files.foot">(); }
const std::string& Words::keysFoot() { return kept<"access.keys.foot">(); }
const std::string& Words::keysFootOff() { return kept<"access.keys.footOff">(); }
const std::string& Words::turnOffInSettings() { return kept<"access.turnOff">(); }
const std::string& Words::rowReached() { return kept<"access.row.reached">(); }
const std::string& Words::rowTarvikFiles() { return kept<"access.row.tarvikFiles">(); }
const std::string& Words::rowTarvik() { return kept<"access.row.tarvik">(); }
const std::string& Words::rowKeysNow() { return kept<"access.row.keysNow">(); }
const std::string& Words::liveCamera() { return kept<"access.live.camera">(); }
const std::string& Words::seenTitle() { return kept<"access.seen.title">(); }
const std::string& Words::seenSource() { return kept<"access.seen.source">(); }
// Its key belongs to the `status.access` group that statusAccess also uses, not to the `access`
// group of its neighbours.
const std::string& Words::openAccess() { return kept<"status.access.open">(); }
const std::string& Words::readSwitch() { return kept<"access.read.switch">(); }
const std::string& Words::readOffer() { return kept<"access.read.offer">(); }
const std::string& Words::readSwitchLine() { return kept<"access.read.switchLine">(); }
const std::string& Words::readFdaTitle() { return kept<"access.read.fdaTitle">(); }
const std::string& Words::readFdaWhy() { return kept<"access.read.fdaWhy">(); }
const std::string& Words::readNone() { return kept<"access.read.none">(); }
const std::string& Words::readEveryone() { return kept<"access.read.everyone">(); }
const std::string& Words::readYou() { return kept<"access.read.you">(); }
const std::string& Words::readLocked() { return kept<"access.read.locked">(); }
const std::string& Words::readFoldersLocked() { return kept<"access.read.foldersLocked">(); }
const std::string& Words::readNoFDA() { return kept<"access.read.noFDA">(); }
const std::string& Words::readUnknown() { return kept<"access.read.unknown">(); }
const std::string& Words::readRefused() { return kept<"access.read.refused">(); }
const std::string& Words::readLink() { return kept<"access.read.link">(); }

// Hands over the wording for many, the wording for one and the number together. Zero is not turned
// into another text here, so a caller that wants noAppAsks for an empty list has to choose it
// itself.
std::string Words::accessLine(std::int64_t apps) {
  return sayCounted<"access.line", "access.line.one">(apps);
}
std::string Words::canAskCount(std::int64_t apps) {
  return sayCounted<"access.canAskCount", "access.canAskCount.one">(apps);
}
std::string Words::accessUnreadable(std::int64_t apps) {
  return sayCounted<"access.unreadable", "access.unreadable.one">(apps);
}

// Chooses the wording by hand because the line has two numbers and only the first decides. With 1
// and 4, `lineOne` gets just the 4, since the one is left to its wording; with 3 and 1, the
// general line gets both.
std::string Words::readLine(std::int64_t allowed, std::int64_t notAllowed) {
  if (allowed == 1) return say<"access.read.lineOne">(notAllowed);
  return say<"access.read.line">(allowed, notAllowed);
}

std::string Words::readPartial(std::int64_t entries) {
  return sayCounted<"access.read.partial", "access.read.partial.one">(entries);
}

std::string Words::readSource(std::string_view time) { return say<"access.read.source">(time); }
std::string Words::notOpenedSince(std::string_view day) { return say<"access.unused">(day); }
std::string Words::turnOffHint(std::string_view app) { return say<"access.turnOffHint">(app); }

// The test is for a present day, not a filled one: an empty string still picks the text with a day
// in it. Callers that have no day must pass nullopt.
std::string Words::rowAllowed(const std::optional<std::string>& day) {
  if (day) return say<"access.row.allowed">(*day);
  return say<"access.row.allowedNoDay">();
}

// Follows the same rule as rowAllowed for a missing day, with the `off` keys.
std::string Words::rowNotAllowed(const std::optional<std::string>& day) {
  if (day) return say<"access.row.off">(*day);
  return say<"access.row.offNoDay">();
}

std::string Words::rowChanged(std::string_view day) { return say<"access.row.changed">(day); }
std::string Words::rowControls(std::string_view apps) { return say<"access.row.controls">(apps); }
std::string Words::liveMic(std::string_view program) { return say<"access.live.mic">(program); }

// Has no `.one` key, so a count of 1 would get the same wording as 5. liveMic, which takes the
// program's name, is the line for a single program.
std::string Words::liveMicMany(std::int64_t programs) {
  return say<"access.live.micMany">(programs);
}

std::string Words::liveKeys(std::int64_t programs) {
  return sayCounted<"access.live.keys", "access.live.keys.one">(programs);
}

// All three values are plain text, so the compiler cannot notice a swapped start and end. The
// order here is the order in which the text receives them.
std::string Words::seenMic(std::string_view program, std::string_view start, std::string_view end) {
  return say<"access.seen.mic">(program, start, end);
}

// Serves a use with only one known time; seenMic needs both a start and an end.
std::string Words::seenMicAt(std::string_view program, std::string_view start) {
  return say<"access.seen.micAt">(program, start);
}

// The camera lines take times only and cannot name a program, unlike the microphone lines above.
std::string Words::seenCameraAt(std::string_view start) {
  return say<"access.seen.cameraAt">(start);
}

std::string Words::seenCamera(std::string_view from, std::string_view to) {
  return say<"access.seen.camera">(from, to);
}

std::string Words::todayAt(std::string_view time) { return say<"access.todayAt">(time); }

// Day comes first, then time. Both are text, so a swapped call would still compile.
std::string Words::dayAt(std::string_view day, std::string_view time) {
  return say<"access.dayAt">(day, time);
}

// Two choices are made: `onlyGone` picks the pair of keys, then the count goes along with that
// pair. Passing 1 and true therefore uses the `status.access.gone` pair with a count of 1.
std::string Words::statusAccess(std::int64_t apps, bool onlyGone) {
  if (onlyGone) return sayCounted<"status.access.gone", "status.access.gone.one">(apps);
  return sayCounted<"status.access.mixed", "status.access.mixed.one">(apps);
}

// Reads `developerName` only in the developer case, so the name may be left unset for the other
// signers. A signer without a case of its own gets the unknown text.
std::string Words::signerLine(const ProgramSigner& signer) {
  using Case = ProgramSigner::Case;
  switch (signer.signer) {
    case Case::apple:
      return say<"access.signer.apple">();
    case Case::notSigned:
      return say<"access.signer.none">();
    case Case::developer:
      return say<"access.signer.by">(signer.developerName);
    default:
      return say<"access.signer.unknown">();
  }
}

// Leaves out a default on purpose of the switch's completeness: a compiler that warns about
// unhandled enum values can then point at a newly added section kind.
std::string Words::accessGroup(AccessSectionKind kind) {
  switch (kind) {
    case AccessSectionKind::needsLook:
      return say<"access.group.look">();
    case AccessSectionKind::readingKeys:
      return say<"access.group.keys">();
    case AccessSectionKind::everyFile:
      return say<"access.group.everyFile">();
    case AccessSectionKind::allowed:
      return say<"access.group.allowed">();
    case AccessSectionKind::notAllowed:
      return say<"access.group.off">();
    case AccessSectionKind::neverAsked:
      return say<"access.group.never">();
    case AccessSectionKind::canAsk:
      break;
  }
  // Reuses accessCanAsk so that the section heading and that text share one key. The referenced
  // string is copied into the returned one.
  return accessCanAsk();
}

// Calls `day` only for notOpened, the one flag whose line carries a date. The other flags never
// touch the function, but for notOpened it must be callable, as an empty std::function throws when
// called.
std::string Words::flagLine(const AccessFlag& flag,
                            const std::function<std::string(base::Date)>& day) {
  using Case = AccessFlag::Case;
  switch (flag.flag) {
    case Case::notOpened:
      return say<"access.flag.notOpened">(day(flag.since));
    case Case::appGone:
      return say<"access.flag.gone">();
    case Case::signedDifferently:
      return say<"access.flag.signed">();
    case Case::byOrganisation:
      return say<"access.flag.org">();
    case Case::byMacOS:
      break;
  }
  // Reached by byMacOS through its break, which gives the function a return on every path without
  // a default hiding unhandled flags.
  return say<"access.flag.macOS">();
}

}  // namespace tarvik
