// Trust texts: the button, the sheet, the notices and the trusted list.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

using words::kept;
using words::say;
using words::sayCounted;

const std::string& Words::thisIsMine() { return kept<"trust.button">(); }
const std::string& Words::thisIsMineHelp() { return kept<"trust.button.help">(); }
const std::string& Words::trustBodyBatch() { return kept<"trust.body.batch">(); }
const std::string& Words::trustOtherFiles() { return kept<"trust.otherFiles">(); }
const std::string& Words::trustRisky() { return kept<"trust.risky">(); }
const std::string& Words::trustLimit() { return kept<"trust.limit">(); }
const std::string& Words::trustIt() { return kept<"trust.it">(); }
const std::string& Words::trustItAnyway() { return kept<"trust.anyway">(); }
const std::string& Words::alreadyTrusted() { return kept<"trust.already">(); }
const std::string& Words::changedNote() { return kept<"trust.changed.note">(); }
const std::string& Words::trustNewVersion() { return kept<"trust.newVersion">(); }
const std::string& Words::changedMark() { return kept<"trust.mark.changed">(); }
const std::string& Words::goneMark() { return kept<"trust.mark.gone">(); }
const std::string& Words::unchangedMark() { return kept<"trust.mark.unchanged">(); }
const std::string& Words::nothingWatchedMark() { return kept<"trust.mark.nothing">(); }
const std::string& Words::trustAgain() { return kept<"trust.again">(); }
const std::string& Words::trustNoFiles() { return kept<"trust.noFiles">(); }
const std::string& Words::trustedTitle() { return kept<"trust.card">(); }
const std::string& Words::nothingTrusted() { return kept<"trust.none">(); }
const std::string& Words::stopTrusting() { return kept<"trust.stop">(); }
const std::string& Words::stopTrustingAll() { return kept<"trust.stopAll">(); }
const std::string& Words::stopAllLine() { return kept<"trust.stopAll.line">(); }
const std::string& Words::movedOverLabel() { return kept<"trust.movedOver">(); }
const std::string& Words::trustUnavailable() { return kept<"trust.unavailable">(); }
const std::string& Words::trustSetAside() { return kept<"trust.setAside">(); }
const std::string& Words::trustNotSaved() { return kept<"trust.notSaved">(); }
const std::string& Words::trustNotSavedStop() { return kept<"trust.notSaved.stop">(); }
const std::string& Words::trustKeyTitle() { return kept<"trust.key.title">(); }

// Works in two steps: `kind` settles the answer when the key has a place or was not asked for, and
// only `Kind::none` goes on to explain the fault. A fault that is set beside another kind is
// therefore not shown.
std::string Words::trustKeyPlace(const TrustKeyPlace& place) {
  using Fault = TrustKeyPlace::Fault;
  switch (place.kind) {
    // Nothing has been looked up yet, so there is nothing to tell and the text stays empty.
    case TrustKeyPlace::Kind::unasked:
      return {};
    case TrustKeyPlace::Kind::keyring:
      return say<"trust.key.keyring">();
    case TrustKeyPlace::Kind::file:
      return say<"trust.key.file">(place.path);
    // No key place: leave this switch and let the fault choose the text.
    case TrustKeyPlace::Kind::none:
      break;
  }
  switch (place.fault) {
    // A missing place with no fault recorded is worded like a failed keyring, so the user still
    // gets an explanation and not an empty line.
    case Fault::none:
    case Fault::keyring:
      return say<"trust.key.keyringFailed">();
    case Fault::keyringAway:
      return say<"trust.key.keyringAway">(place.path);
    case Fault::fileUnwritable:
      return say<"trust.key.unwritable">(place.path);
    case Fault::fileUnreadable:
      // The four file faults from here on share one sentence that takes the path and a reason, and
      // the reason is a text of its own. For `fileSize`, the `trust.key.size` text becomes the
      // second value of `trust.key.unfit`.
      return say<"trust.key.unfit">(place.path, say<"trust.key.unreadable">());
    case Fault::fileSize:
      return say<"trust.key.unfit">(place.path, say<"trust.key.size">());
    case Fault::fileLink:
      return say<"trust.key.unfit">(place.path, say<"trust.key.link">());
    case Fault::fileOwner:
      return say<"trust.key.unfit">(place.path, say<"trust.key.owner">());
  }
  // Reached only with a value outside the listed faults, since each case above returns.
  return {};
}

std::string Words::trustTitle(std::string_view name) { return say<"trust.title">(name); }
std::string Words::trustTitleMany(std::int64_t items) { return say<"trust.title.many">(items); }

// Zero, one and two files have whole texts of their own that take no number. From 3 on the number
// is filled in, so 3 gives the `trust.body.many` text with 3 in it.
std::string Words::trustBody(std::int64_t files) {
  if (files == 2) return say<"trust.body.two">();
  if (files == 1) return say<"trust.body.one">();
  if (files == 0) return say<"trust.body.none">();
  return say<"trust.body.many">(files);
}

std::string Words::trustHomebrew(std::string_view interpreter) {
  return say<"trust.homebrew">(interpreter);
}

std::string Words::trustItems(std::int64_t items) { return say<"trust.items">(items); }
std::string Words::trustLikeThis(std::int64_t items) { return say<"trust.likeThis">(items); }
std::string Words::leftOut(std::string_view name) { return say<"trust.leftOut">(name); }
std::string Words::trustedOn(std::string_view when) { return say<"trust.on">(when); }
// Both texts carry the date. The flag only chooses between the wording for an item whose files
// could be pinned by now and the one for an item with nothing to pin.
std::string Words::trustedUnwatched(std::string_view when, bool couldPinNow) {
  return couldPinNow ? say<"trust.on.unpinned">(when) : say<"trust.on.nothing">(when);
}
std::string Words::trustedNotice(std::string_view name) { return say<"trust.notice">(name); }

std::string Words::trustedManyNotice(std::int64_t items) { return say<"trust.notice.many">(items); }

std::string Words::stoppedNotice(std::string_view name) {
  return say<"trust.stopped.notice">(name);
}

// Passes both wordings to `sayCounted`, as the other counted texts below do; the general key goes
// first, the `.one` key second.
std::string Words::stoppedManyNotice(std::int64_t items) {
  return sayCounted<"trust.stopped.many", "trust.stopped.many.one">(items);
}

std::string Words::changedTitle(std::string_view file) { return say<"trust.changed.title">(file); }

// The date arrives as finished text. Without one, a separate wording without a slot for it is
// used, so no gap is left in the sentence.
std::string Words::changedLine(std::string_view /*file*/, const std::optional<std::string>& on) {
  if (on) return say<"trust.changed">(*on);
  return say<"trust.changed.noDate">();
}

std::string Words::runBy(std::int64_t items) {
  return sayCounted<"trust.changed.runBy", "trust.changed.runBy.one">(items);
}
std::string Words::trustedCount(std::int64_t items) {
  return sayCounted<"trust.count", "trust.count.one">(items);
}

// Has its own singular, because the list can be down to one item when everything is to be stopped.
std::string Words::stopAllConfirm(std::int64_t items) {
  return sayCounted<"trust.stopAll.confirm", "trust.stopAll.confirm.one">(items);
}

// The three parts arrive as finished texts, and their order here must match the slots of
// `trust.row`.
std::string Words::trustedRow(std::string_view name, std::string_view on, std::string_view state) {
  return say<"trust.row">(name, on, state);
}

}  // namespace tarvik
