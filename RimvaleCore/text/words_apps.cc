// The texts of the app list, an app's details, put back, the log, leftovers, add-ons, browser
// extensions, Full Disk Access and the trash watch.

#include <array>

#include "RimvaleCore/text/word_say.h"
#include "RimvaleCore/text/words.h"

namespace rimvale {
namespace {

using words::say;
using words::sayCase;

// Position is the only link between these keys and the cases of `Preview::Why`, since the entries
// name no case. `why` hands the table and a case to `sayCase`, so a case that is added, dropped or
// moved in the enum needs the same change here, along with the array's length. A wrong order still
// compiles and shows the text of another case.
constexpr std::array<WordKey, 8> kWhyKeys{"why.unticked", "why.kept",        "why.needsPassword",
                                          "why.noTrash",  "why.refused",     "why.clash",
                                          "why.running",  "why.holdsStaying"};

// Follows the order of `PutBack::Why` and is read by `putBackRefused`.
constexpr std::array<WordKey, 4> kPutBackKeys{"putBack.occupied", "putBack.notInTrash",
                                              "putBack.failed", "putBack.inFinder"};

// Follows the order of `Skip::Why` and is read by `skip`. Some keys look like those of `kWhyKeys`,
// such as `skip.noTrash` and `why.noTrash`, but they are separate entries for a separate enum, so
// rewording one leaves the other as it was.
constexpr std::array<WordKey, 9> kSkipKeys{
    "skip.changed", "skip.noLongerMatches", "skip.notFound",     "skip.noTrash", "skip.refused",
    "skip.failed",  "skip.stillRunning",    "skip.couldNotStop", "skip.stopped"};

// Follows the order of `AddOn::Kind` and is read by `addOn`. The length is spelled out, so a
// sixteenth key does not compile until the number is raised too.
constexpr std::array<WordKey, 15> kAddOnKeys{
    "addon.pane",        "addon.spotlight",   "addon.quickLook", "addon.service",
    "addon.mail",        "addon.scripting",   "addon.widget",    "addon.colorPicker",
    "addon.screenSaver", "addon.inputMethod", "addon.au",        "addon.vst",
    "addon.vst3",        "addon.clap",        "addon.hal"};

}  // namespace

// Methods of this shape only tie a method name to a fixed key. The wording is looked up by `say`,
// so a text can change without touching its callers, while a renamed key has to be renamed here as
// well.
std::string Words::appsTitle() { return say("list.title"); }
std::string Words::searchPrompt() { return say("list.search"); }
std::string Words::loading() { return say("list.loading"); }
std::string Words::counting() { return say("list.counting"); }
std::string Words::sortTitle() { return say("sort.title"); }
std::string Words::showApple() { return say("filter.showApple"); }
std::string Words::hideApp() { return say("ignore.hide"); }
std::string Words::showApp() { return say("ignore.show"); }
std::string Words::hiddenApps() { return say("ignore.title"); }
std::string Words::noHiddenApps() { return say("ignore.none"); }
std::string Words::dropHere() { return say("drop.here"); }
std::string Words::notAnApp() { return say("drop.notAnApp"); }
std::string Words::aboutLine() { return say("about.line"); }

std::string Words::finding() { return say("detail.finding"); }
std::string Words::version(std::string_view version) { return say("detail.version", version); }
std::string Words::showInFinder() { return say("detail.showInFinder"); }
std::string Words::quickLook() { return say("detail.quickLook"); }
std::string Words::openApp() { return say("detail.open"); }
std::string Words::tickAction() { return say("detail.tickAction"); }
std::string Words::link() { return say("item.link"); }
std::string Words::willMove() { return say("item.willMove"); }
std::string Words::willStay() { return say("item.willStay"); }
// The size is worded first because both texts need it. A count of 1 picks a text that takes only
// the size; every other count, 0 included, passes the number too. So 1 item gives `items.oneSize`
// with the size, and 3 items give `items.countSize` with 3 and the size.
std::string Words::itemsSize(std::int64_t count, std::int64_t bytes) {
  const std::string size = words::bytesText(bytes);
  return count == 1 ? say("items.oneSize", size) : say("items.countSize", count, size);
}
std::string Words::privacyLink() { return say("privacy.link"); }
std::string Words::privacyButton() { return say("privacy.button"); }
std::string Words::removeSelf() { return say("self.remove"); }
std::string Words::removeSelfDetail() { return say("self.detail"); }
std::string Words::resetDone(std::string_view name) { return say("reset.done", name); }

std::string Words::cannotRunShort() { return say("fact.cannotRunShort"); }
std::string Words::cannotRun() { return say("fact.cannotRun"); }
std::string Words::rosetta() { return say("fact.rosetta"); }
std::string Words::signedByApple() { return say("fact.apple"); }
std::string Words::team(std::string_view teamID) { return say("fact.team", teamID); }
std::string Words::signedFact() { return say("fact.signed"); }
std::string Words::notarized() { return say("fact.notarized"); }
std::string Words::notNotarized() { return say("fact.notNotarized"); }
std::string Words::adHoc() { return say("fact.adHoc"); }
std::string Words::unsignedFact() { return say("fact.unsigned"); }
std::string Words::brokenSignature() { return say("fact.broken"); }

std::string Words::webAppLine(const WebApp& app) {
  // The site is optional, so it is tested before it is dereferenced; a web app without one gets
  // the shorter line with the browser alone.
  if (app.site) return say("webapp.lineSite", app.browser, *app.site);
  return say("webapp.line", app.browser);
}
std::string Words::webAppBadge() { return say("webapp.badge"); }
// The browser's name is passed twice, as two separate arguments. The wording under this key and
// the number of arguments have to be kept in step.
std::string Words::webAppDataNote(std::string_view browser) {
  return say("webapp.dataNote", browser, browser);
}

std::string Words::previewNote() { return say("preview.note"); }
std::string Words::cancel() { return say("preview.cancel"); }
std::string Words::why(Preview::Why why) { return sayCase(kWhyKeys, why); }

std::string Words::finderNotAllowed() { return say("finder.notAllowed"); }
std::string Words::passwordCancelled() { return say("finder.cancelled"); }
std::string Words::finderDidNotMove() { return say("finder.didNotMove"); }
// `items` has already chosen between the singular and the plural, so this prompt needs only one
// key: it receives finished text, not a number. `putBackDone` works the same way.
std::string Words::putBackPrompt(std::int64_t count) { return say("putBack.prompt", items(count)); }
std::string Words::putBackRefused(PutBack::Why why) { return sayCase(kPutBackKeys, why); }

std::string Words::putBack() { return say("result.putBack"); }
std::string Words::done() { return say("result.done"); }
std::string Words::putBackDone(std::int64_t count) {
  return say("result.putBackDone", items(count));
}
std::string Words::logTitle() { return say("log.title"); }
std::string Words::logEmpty() { return say("log.empty"); }
std::string Words::putBackAlready() { return say("log.putBack"); }
std::string Words::logDetails() { return say("log.details"); }
std::string Words::logOpen() { return say("log.open"); }
std::string Words::logClosed() { return say("log.closed"); }
std::string Words::skip(Skip::Why why) { return sayCase(kSkipKeys, why); }

std::string Words::fdaTitle() { return say("fda.title"); }
std::string Words::fdaWhy() { return say("fda.why"); }
std::string Words::fdaWithout() { return say("fda.without"); }
std::string Words::fdaReopen() { return say("fda.reopen"); }
std::string Words::fdaReopenButton() { return say("fda.reopenButton"); }
std::string Words::notNow() { return say("fda.notNow"); }
std::string Words::continueButton() { return say("fda.continue"); }
std::string Words::turnOn() { return say("fda.turnOn"); }
// Both states come from one method, so a caller passes the flag and does not choose a key itself.
std::string Words::access(bool granted) { return granted ? say("fda.on") : say("fda.off"); }

std::string Words::leftoversTitle() { return say("leftovers.title"); }
std::string Words::leftoversSearching() { return say("leftovers.searching"); }
std::string Words::leftoversNone() { return say("leftovers.none"); }
std::string Words::goneApps() { return say("leftovers.gone"); }
std::string Words::goneAppsNote() { return say("leftovers.gone.note"); }
std::string Words::installerFiles() { return say("leftovers.installers"); }
std::string Words::installerFilesNote() { return say("leftovers.installers.note"); }
std::string Words::addOnsTitle() { return say("addons.title"); }
std::string Words::viewOnly() { return say("addon.viewOnly"); }
std::string Words::gamesTitle() { return say("games.title"); }
// Puts the worded source name inside another text. The parameter `source` hides the method of the
// same name, which is why the call has to be written `Words::source`.
std::string Words::launcherNote(AppSource source) {
  return say("games.launcherNote", Words::source(source));
}
std::string Words::addOn(AddOn::Kind kind) { return sayCase(kAddOnKeys, kind); }

std::string Words::extensionsTitle() { return say("ext.title"); }
std::string Words::safariExtension() { return say("ext.safari"); }
// For one profile the number is left out and only the browser is passed; any other count goes in
// ahead of the browser. The order of the arguments therefore differs between the two texts.
std::string Words::inProfiles(std::int64_t count, std::string_view browser) {
  return count == 1 ? say("ext.oneProfile", browser) : say("ext.profiles", count, browser);
}
std::string Words::browserSyncNote(Browser browser) {
  // The name is looked up once and passed three times. The view does not own its text, so what
  // `name` returns has to outlive this call; a temporary string would be gone before `say` reads
  // it.
  const std::string_view shown = name(browser);
  return say("ext.syncNote", shown, shown, shown);
}

std::string Words::trashWatchTitle() { return say("trashWatch.title"); }
std::string Words::trashWatchToggle() { return say("trashWatch.toggle"); }
std::string Words::trashWatchNote() { return say("trashWatch.note"); }
std::string Words::trashWatchNeedsAccess() { return say("trashWatch.needsAccess"); }
// Only the title carries the app's name; `trashedBody` takes no argument, so its text has to read
// correctly for any app.
std::string Words::trashedTitle(std::string_view app) { return say("trashWatch.notice", app); }
std::string Words::trashedBody() { return say("trashWatch.body"); }

}  // namespace rimvale
