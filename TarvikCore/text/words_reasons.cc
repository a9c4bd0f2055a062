// Reason texts: the plain sentence of each kind, the fuller sentences with evidence, notes and
// the headings of the item detail.

#include <cmath>

#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"
#include "base/date_text.h"
#include "base/number_text.h"
#include "base/text.h"

namespace tarvik {
namespace {

using words::kept;
using words::say;

// Moments further than this from 1970 are not written as days: they come from a damaged or
// hostile file, not from a clock.
constexpr double kLargestMoment = 1e11;

// `text` read in full as seconds since 1970 that can be a day.
std::optional<double> momentIn(const std::optional<std::string>& text) {
  // Absent text ends here, so callers can pass an optional field straight in without testing it
  // first.
  if (!text) return std::nullopt;
  const auto seconds = base::readDouble(*text);
  // The test for a finite number is needed because NaN compares false with everything and would
  // pass the size test. Taking the absolute value bounds moments before 1970 as well, and exactly
  // 1e11 is still accepted.
  if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > kLargestMoment) {
    return std::nullopt;
  }
  return seconds;
}

// Evidence split at every ", ", empty parts kept.
std::vector<std::string> handedOverParts(std::string_view evidence) {
  std::vector<std::string> parts;
  // The loop has no condition of its own and ends at the return once no separator is left. For "a,
  // b" it finds the comma at 1, stores "a", goes on from 3, finds no more and stores "b".
  for (std::size_t from = 0;;) {
    const std::size_t comma = evidence.find(", ", from);
    // On the last part comma is npos, and npos minus from is still at least as long as what
    // remains, so substr cuts it to the end of the text. Empty evidence therefore gives one empty
    // part, not an empty list.
    parts.emplace_back(evidence.substr(from, comma - from));
    if (comma == std::string_view::npos) return parts;
    // Steps over the comma and its space. After a separator at the very end, from equals the
    // length, which substr accepts, and the last part is empty.
    from = comma + 2;
  }
}

std::string handsOverText(const std::string& evidence) {
  const auto parts = handedOverParts(evidence);
  // Without a separator the evidence is a single name and goes in whole.
  if (parts.size() < 2) return say<"reason.handsOver.name">(evidence);
  // At most three parts are copied. The min keeps the end of the range inside the list when there
  // are only two.
  const std::vector<std::string> first(parts.begin(),
                                       parts.begin() + std::min<std::size_t>(parts.size(), 3));
  const std::string named = base::joined(first, ", ");
  if (parts.size() <= 3) return say<"reason.handsOver.few">(named);
  // At least four parts are left at this point, so the rest is never zero. Four parts name three
  // and leave 1, which takes the singular text; five leave 2.
  const auto more = static_cast<std::int64_t>(parts.size() - 3);
  return more == 1 ? say<"reason.handsOver.more.one">(named, more)
                   : say<"reason.handsOver.more">(named, more);
}

// Where a linked settings file leads, and why it could not be read when it could not.
std::string linkedSettingsText(const std::string& target, const std::optional<std::string>& why) {
  // An absent optional compares unequal to every string, so a missing reason passes all four tests
  // and gets the text with the target alone, as does a word not listed here.
  if (why == "missing") return say<"reason.linkedSettings.missing">(target);
  if (why == "loop") return say<"reason.linkedSettings.loop">(target);
  if (why == "outside") return say<"reason.linkedSettings.outside">(target);
  if (why == "notAFile") return say<"reason.linkedSettings.notAFile">(target);
  return say<"reason.linkedSettings.target">(target);
}

std::string couldNotReadText(const std::optional<std::string>& cause) {
  if (cause == "privacy") return say<"reason.couldNotRead.privacy">();
  if (cause == "size") return say<"reason.couldNotRead.size">();
  if (cause == "rest") return say<"reason.couldNotRead.rest">();
  if (cause == "name") return say<"reason.couldNotRead.name">();
  if (cause == "cloud") return say<"reason.couldNotRead.cloud">();
  // An unknown or absent cause falls back to the general sentence. This calls the overload for a
  // kind; the one for a whole Reason calls this function, so using it here would never end.
  return Words::reason(Reason::Kind::couldNotRead);
}

}  // namespace

// Gives the sentence that needs nothing but the kind. The overload for a whole Reason falls back
// on it whenever its evidence is absent or can't be used, so each text here has to make sense
// without any details.
std::string Words::reason(Reason::Kind kind) {
  using Kind = Reason::Kind;
  switch (kind) {
    case Kind::noSignature:
      return say<"reason.noSignature">();
    case Kind::adHoc:
      return say<"reason.adHoc">();
    case Kind::brokenSignature:
      return say<"reason.broken">();
    case Kind::notNotarized:
      return say<"reason.notNotarized">();
    case Kind::hiddenPlace:
      return say<"reason.hidden">();
    case Kind::tempPlace:
      return say<"reason.temp">();
    case Kind::downloadsPlace:
      return say<"reason.downloads">();
    case Kind::sharedPlace:
      return say<"reason.shared">();
    case Kind::programMissing:
      return say<"reason.missing">();
    case Kind::insertsLibraries:
      return say<"reason.inserts">();
    case Kind::claimsApple:
      return say<"reason.claimsApple">();
    case Kind::noOwner:
      return say<"reason.noOwner">();
    case Kind::inlineScript:
      return say<"reason.inline">();
    case Kind::downloaded:
      return say<"reason.downloaded">();
    case Kind::unreadable:
      return say<"reason.unreadable">();
    case Kind::fetchesAndRuns:
      return say<"reason.fetchesAndRuns">();
    case Kind::decodesAndRuns:
      return say<"reason.decodesAndRuns">();
    case Kind::scrambled:
      return say<"reason.scrambled">();
    case Kind::asksForPassword:
      return say<"reason.asksForPassword">();
    case Kind::readsPasswordStores:
      return say<"reason.readsPasswordStores">();
    case Kind::installsStartup:
      return say<"reason.installsStartup">();
    case Kind::weakensChecks:
      return say<"reason.weakensChecks">();
    case Kind::remoteShell:
      return say<"reason.remoteShell">();
    case Kind::watchesYou:
      return say<"reason.watchesYou">();
    case Kind::hidesFiles:
      return say<"reason.hidesFiles">();
    case Kind::usesNetwork:
      return say<"reason.usesNetwork">();
    case Kind::readsSavedPassword:
      return say<"reason.readsSavedPassword">();
    case Kind::changesOwnJob:
      return say<"reason.changesOwnJob">();
    case Kind::runsBuiltCode:
      return say<"reason.runsBuiltCode">();
    case Kind::handsOver:
      return say<"reason.handsOver">();
    case Kind::longLines:
      return say<"reason.longLines">();
    case Kind::couldNotRead:
      return say<"reason.couldNotRead">();
    case Kind::appleToolWithOrders:
      return say<"reason.appleToolWithOrders">();
    case Kind::fakeInterpreter:
      return say<"reason.fakeInterpreter">();
    case Kind::interpreterPlace:
      return say<"reason.interpreterPlace">();
    case Kind::loadsExtraCode:
      return say<"reason.loadsExtraCode">();
    case Kind::othersCanChange:
      return say<"reason.othersCanChange">();
    case Kind::handsOverToHidden:
      return say<"reason.handsOverToHidden">();
    case Kind::borrowsAppName:
      return say<"reason.borrowsAppName">();
    case Kind::longInline:
      return say<"reason.longInline">();
    case Kind::builtOnThisMac:
      return say<"reason.builtOnThisMac">();
    case Kind::notFromHomebrew:
      return say<"reason.notFromHomebrew">();
    case Kind::linksToSystemTool:
      return say<"reason.linksToSystemTool">();
    case Kind::linkedSettings:
      return say<"reason.linkedSettings">();
    case Kind::linkedFolder:
      return say<"reason.linkedFolder">();
    case Kind::startsAgain:
      return say<"reason.startsAgain">();
    case Kind::savedHere:
      return say<"reason.savedHere">();
    case Kind::changedSinceTrusted:
      return say<"reason.changedSinceTrusted">();
    case Kind::madeHere:
      return say<"reason.madeHere">();
    case Kind::readAll:
      return say<"reason.readAll">();
    case Kind::noFetch:
      return say<"reason.noFetch">();
    case Kind::noPasswords:
      return say<"reason.noPasswords">();
    case Kind::ordinaryPlace:
      return say<"reason.ordinaryPlace">();
    case Kind::applesInterpreter:
      return say<"reason.applesInterpreter">();
    case Kind::nameMatchesFolder:
      return say<"reason.nameMatchesFolder">();
    case Kind::unchangedSince:
      return say<"reason.unchangedSince">();
    case Kind::cantSeeWriter:
      return say<"reason.cantSeeWriter">();
    case Kind::cantSeeServer:
      return say<"reason.cantSeeServer">();
    default:
      // Any kind without a case above is described as a known rule. A new kind needs its own case,
      // or it will be shown with this sentence.
      return say<"reason.knownRule">();
  }
}

// Tries for a sentence with the evidence in it and otherwise returns the plain one. Each case
// first checks the fields it needs, and a break at any point leads to the return at the end. Which
// field holds what depends on the kind: the cause of couldNotRead is in file, while linkedSettings
// has its cause in text.
std::string Words::reason(const Reason& reason) {
  using Kind = Reason::Kind;
  const auto& evidence = reason.evidence;
  switch (reason.kind) {
    case Kind::downloaded:
      // The order matters, since the later tests read the evidence the first one found present.
      // Evidence with "://" in it is an address and not the name of an app, so it gets the plain
      // sentence.
      if (!evidence || evidence->empty() || evidence->find("://") != std::string::npos) break;
      return say<"reason.downloaded.app">(*evidence);
    case Kind::couldNotRead:
      // No test is needed before this call, as couldNotReadText handles an absent cause itself.
      return couldNotReadText(reason.file);
    case Kind::linkedSettings:
      if (!evidence) break;
      return linkedSettingsText(*evidence, reason.text);
    case Kind::linkedFolder:
      // The text needs both ends of the link, so if either is absent the plain sentence is used.
      if (!evidence || !reason.file) break;
      return say<"reason.linkedFolder.target">(*reason.file, *evidence);
    case Kind::readAll:
      // Evidence that is absent or not a decimal number leaves lines empty and ends in the plain
      // sentence. With "120" the count 120 goes on to readAll.
      if (const auto lines = evidence ? base::strictDecimal(*evidence) : std::nullopt) {
        return readAll(*lines);
      }
      break;
    case Kind::unchangedSince:
      // Evidence that is absent, not a number or out of range fails inside momentIn, so one test
      // covers them all. The skeleton asks for month and day, without a year.
      if (const auto seen = momentIn(evidence)) {
        return firstSeenUnchanged(base::skeletonDateText(*seen, "MMMd"));
      }
      break;
    case Kind::changedSinceTrusted:
      // The evidence is required but the moment is not: changedLine is still called, with nullopt,
      // when text holds no usable moment.
      if (!evidence) break;
      if (const auto changed = momentIn(reason.text)) {
        // In the skeleton j stands for the hour in the form the locale prefers, so the same moment
        // may show on a 12-hour or a 24-hour clock.
        return changedLine(*evidence, base::skeletonDateText(*changed, "MMMdjmm"));
      }
      return changedLine(*evidence, std::nullopt);
    default:
      // One test serves every case of the inner switch below, which may therefore read the
      // evidence freely. A new kind that can do without evidence belongs in the outer switch.
      if (!evidence) break;
      switch (reason.kind) {
        case Kind::usesNetwork:
          return say<"reason.usesNetwork.hosts">(*evidence);
        case Kind::readsSavedPassword:
          return say<"reason.readsSavedPassword.item">(*evidence);
        case Kind::handsOver:
          // The evidence may list several names, which handsOverText splits and shortens.
          return handsOverText(*evidence);
        case Kind::appleToolWithOrders:
          return say<"reason.appleTool.name">(*evidence);
        case Kind::fakeInterpreter:
          // The evidence is a path, and only the name taken from it goes into the sentence.
          return say<"reason.fakeInterpreter.name">(rimvale::ItemPath(*evidence).name());
        case Kind::loadsExtraCode:
          return say<"reason.loadsExtraCode.key">(*evidence);
        case Kind::borrowsAppName:
          // The name fills two places in this text.
          return say<"reason.borrowsAppName.name">(*evidence, *evidence);
        case Kind::builtOnThisMac:
          return say<"reason.builtOnThisMac.name">(*evidence);
        case Kind::linksToSystemTool:
          return say<"reason.linksToSystemTool.name">(rimvale::ItemPath(*evidence).name());
        case Kind::savedHere:
          return say<"reason.savedHere.app">(*evidence);
        case Kind::applesInterpreter:
          return say<"reason.applesInterpreter.name">(*evidence);
        case Kind::nameMatchesFolder:
          return say<"reason.nameMatchesFolder.name">(*evidence);
        default:
          // Leaves only the inner switch; the outer one ends right after it, so control arrives at
          // the plain sentence.
          break;
      }
  }
  // The class name is needed because the parameter called reason hides the functions of that name.
  return Words::reason(reason.kind);
}

std::optional<std::string> Words::reasonNote(Reason::Kind kind) {
  using Kind = Reason::Kind;
  switch (kind) {
    case Kind::adHoc:
      return say<"reason.adHoc.note">();
    case Kind::hiddenPlace:
      return say<"reason.hidden.note">();
    case Kind::programMissing:
      return say<"reason.missing.note">();
    case Kind::noOwner:
      return say<"reason.noOwner.note">();
    case Kind::usesNetwork:
      return say<"reason.usesNetwork.note">();
    case Kind::madeHere:
      return say<"reason.madeHere.note">();
    case Kind::nameMatchesFolder:
      return say<"reason.nameMatchesFolder.note">();
    default:
      // Most kinds have no note, so a caller must be ready for an empty result.
      return std::nullopt;
  }
}

std::string Words::readAll(std::int64_t lines) {
  // One and two have wordings of their own without a number passed in; any other count, zero
  // included, goes into the general text.
  if (lines == 1) return say<"reason.readAll.lines.one">();
  if (lines == 2) return say<"reason.readAll.lines.two">();
  return say<"reason.readAll.lines">(lines);
}

std::string Words::firstSeenUnchanged(std::string_view day) {
  return say<"reason.unchangedSince.day">(day);
}

std::string Words::lineEvidence(std::string_view fileName, std::int64_t line) {
  return say<"why.line">(fileName, line);
}

const std::string& Words::groupTrouble() { return kept<"why.trouble">(); }
const std::string& Words::groupGoodToKnow() { return kept<"why.goodToKnow">(); }
const std::string& Words::groupOrdinary() { return kept<"why.ordinary">(); }
const std::string& Words::groupCantTell() { return kept<"why.cantTell">(); }

}  // namespace tarvik
