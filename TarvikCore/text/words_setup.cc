// First run, settings window and About texts.

#include "TarvikCore/text/word_lookup.h"
#include "TarvikCore/text/words.h"

namespace tarvik {

using words::kept;
using words::say;

// Supplies the words of the first-run pages, the settings window and the About text, most of them
// fixed sentences returned by reference. Button labels are chosen by action in setupButton, which
// may have none to give. The lines on going online are made in pieces: some functions name a
// single use, bothOf joins two pieces, and onlineOnly puts such a piece into a sentence. Nothing
// is stored here, so the pieces can be fetched in any order.
const std::string& Words::setupWelcomeTitle() { return kept<"setup.welcome.title">(); }
const std::string& Words::setupWelcomeBody() { return kept<"setup.welcome.body">(); }
const std::string& Words::setupPointRules() { return kept<"setup.point.rules">(); }
const std::string& Words::setupPointStartup() { return kept<"setup.point.startup">(); }
const std::string& Words::setupPointHold() { return kept<"setup.point.hold">(); }
const std::string& Words::setupPointLocal() { return kept<"setup.point.local">(); }
const std::string& Words::setupDoesntLabel() { return kept<"setup.doesnt.label">(); }
const std::string& Words::setupDoesntStop() { return kept<"setup.doesnt.stop">(); }
const std::string& Words::setupDoesntAll() { return kept<"setup.doesnt.all">(); }
const std::string& Words::setupFdaTitle() { return kept<"setup.fda.title">(); }
const std::string& Words::setupFdaWhy() { return kept<"setup.fda.why">(); }
const std::string& Words::setupFdaWithout() { return kept<"setup.fda.without">(); }
const std::string& Words::setupChecksTitle() { return kept<"setup.checks.title">(); }
const std::string& Words::setupChecksBody() { return kept<"setup.checks.body">(); }
const std::string& Words::setupChecksFiles() { return kept<"setup.checks.files">(); }
const std::string& Words::setupChecksSchedule() { return kept<"setup.checks.schedule">(); }
const std::string& Words::setupChecksPrompt() { return kept<"setup.checks.prompt">(); }
const std::string& Words::setupNotifyTitle() { return kept<"setup.notify.title">(); }
const std::string& Words::setupNotifyLine() { return kept<"setup.notify.line">(); }
const std::string& Words::setupNotifyOn() { return kept<"setup.notify.on">(); }

// Returns the label for an action of the first run, or nothing where this function has none, so
// the result must be tested before it is used.
std::optional<std::string> Words::setupButton(FirstRun::Action action) {
  using Action = FirstRun::Action;
  // There is no default, which lets a compiler that checks switches over enums report an Action
  // added without a case.
  switch (action) {
    case Action::next:
      return say<"setup.next">();
    case Action::back:
      return say<"setup.back">();
    case Action::notNow:
      return say<"setup.notNow">();
    case Action::continueOn:
      return say<"setup.continue">();
    case Action::runQuickScan:
      return say<"setup.scan">();
    case Action::openTarvik:
      return say<"setup.open">();
    case Action::quitAndReopen:
      return say<"setup.reopen">();
    case Action::openSystemSettings:
      // This action is the one listed here that deliberately gives no label, written out so that
      // it isn't taken for a forgotten case.
      return std::nullopt;
    case Action::allowNotifications:
      return say<"setup.notify.allow">();
    case Action::openNotificationSettings:
      // Uses the words of openSettings in place of a setup key, so a change to that text changes
      // this button as well.
      return openSettings();
  }
  // Reached only by a value with no case above; without it the function could end with no return
  // value, which is undefined.
  return std::nullopt;
}

const std::string& Words::settings() { return kept<"settings.title">(); }
const std::string& Words::settingsNotSaved() { return kept<"settings.notSaved">(); }
const std::string& Words::settingsNotRead() { return kept<"settings.notRead">(); }
const std::string& Words::tabChecks() { return kept<"settings.tab.checks">(); }
const std::string& Words::whileOpen() { return kept<"settings.whileOpen">(); }
const std::string& Words::openingTitle() { return kept<"settings.opening.title">(); }
const std::string& Words::openingLine() { return kept<"settings.opening.line">(); }

std::string Words::aboutLine(std::string_view name, std::string_view vaskel) {
  // Both values are string views, so their order is not checked by the compiler: the name goes
  // first.
  return say<"about.line">(name, vaskel);
}

std::string Words::privacyLine(std::string_view host) { return say<"about.privacy">(host); }
const std::string& Words::offlineCopy() { return kept<"about.online.none">(); }
// Takes the uses as one ready piece of text, so two of them have to be joined by bothOf before
// this call.
std::string Words::onlineOnly(std::string_view uses) { return say<"about.online.only">(uses); }
// The wording between the two pieces comes from the text key, so it can differ by language. The
// result is a new string and doesn't depend on the arguments after the call.
std::string Words::bothOf(std::string_view first, std::string_view second) {
  return say<"about.online.two">(first, second);
}
const std::string& Words::onlineForUpdates() { return kept<"about.online.updates">(); }
const std::string& Words::onlineForApps() { return kept<"about.online.apps">(); }
const std::string& Words::onlineForRules() { return kept<"about.online.rules">(); }
// Names the host the rules come from, where onlineForRules is a fixed text without one.
std::string Words::rulesFileFrom(std::string_view host) {
  return say<"about.online.rulesFrom">(host);
}
const std::string& Words::noFileLeaves() { return kept<"about.online.noFile">(); }

}  // namespace tarvik
