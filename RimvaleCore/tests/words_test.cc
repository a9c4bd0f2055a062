// The removal tool's text catalog: its key table, the language of each lookup, and the words
// with their counts, lists, sizes and day counts.

#include "RimvaleCore/text/words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "CrandleKit/text/formatting.h"
#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/tests/removal_fixture.h"
#include "RimvaleCore/text/resource_bundle.h"
#include "RimvaleCore/text/word_catalog.h"
#include "base/json.h"
#include "base/mutex.h"

namespace rimvale::words_test {
namespace {

using test_doubles::appAt;
using test_doubles::matchOf;
using Button = RemovalSummary::Button;
using F = UpdateFailure;
using S = UpdateStep;

// The language of every lookup of this process, changed by the tests.
base::Mutex gLanguageLock;
// The callback set in useTestBundle reads this during lookups, so both sides take the lock.
std::string gLanguage TARVIK_GUARDED_BY(gLanguageLock) = "en";

// The choice lasts until the next call. SetUp puts English back, so a test that ends in another
// language does not affect the one after it.
void speak(const std::string& language) {
  const base::MutexLock guard(gLanguageLock);
  gLanguage = language;
}

// A "key|" table: each key's text is the key, "|" and its English default, so that a text
// shows which keys made it.
std::string keyedTable() {
  base::Json table = base::Json::object();
  for (const auto& [key, english] : kWordTable) {
    // The whole English default follows the mark, so its placeholders stay the same. That matters
    // because a translation whose placeholders differ is passed over, and its key would then never
    // show. An entry looks like "updates.update|Update".
    table[std::string(key)] = std::string(key) + "|" + std::string(english);
  }
  return table.dump();
}

// The bundle of this process: beside the library, with a German table of a few texts and the
// keyed table as the language "xx". Set by the first test that needs it: the tests of the
// folder share one program, and others set searches of their own.
void useTestBundle() {
  auto files = std::make_shared<MemoryFileSystem>(base::Date(0));
  const std::string bundle = "/lib/RimvaleCore_RimvaleCore.bundle";
  // Each entry has a purpose. "list.count" takes a number, "reset.confirmLine" swaps its two
  // arguments by numbering them, and "sort.name" has a placeholder that the English text lacks, so
  // it must be refused. Keys left out on purpose, such as "reset.done", show the fallback to
  // English.
  files->file(bundle + "/de.lproj/Localizable.json",
              R"j({"list.title": "Programme", "detail.version": "Fassung %@",)j"
              R"j( "list.count": "%lld Programme", "reset.confirmLine": "Daten (%2$@, %1$@)",)j"
              R"j( "sort.name": "Name %@"})j");
  files->file(bundle + "/xx.lproj/Localizable.json", keyedTable());
  // The first place is empty and has to be skipped before the bundle is found in /lib. The open
  // function holds its own shared pointer, which keeps the in-memory files alive after this
  // function returns.
  ResourceBundle::useSearch(
      {.places = {std::nullopt, ItemPath("/lib"), ItemPath("/app")},
       .open = [files = std::shared_ptr<const FileSystem>(files)](const ItemPath& place) {
         return ResourceBundle::open(files, place);
       }});
  // The function is called again for later lookups, not read once, which is what lets speak()
  // change the language in the middle of a test.
  WordCatalog::useLanguages([] {
    const base::MutexLock guard(gLanguageLock);
    return std::vector<std::string>{gLanguage};
  });
}

// Tests that read texts derive from this fixture. The bundle is set up once for the process, while
// the language goes back to English before each test, so their order does not matter.
class WordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is static because a new fixture object is made for each test. As a plain member it
    // would start unset every time and the set-up would run again.
    static std::once_flag once;
    std::call_once(once, useTestBundle);
    speak("en");
  }
};

// A fixed present keeps the day counts independent of the clock of the machine running the tests.
const base::Date kNow(800'000'000);
constexpr double kHour = 3600;
constexpr double kDay = 86400;

// A negative argument gives a moment after kNow, which DayCounts uses for a date in the future.
base::Date ago(double seconds) { return kNow.addingSeconds(-seconds); }

// The helper behind this takes names first and kinds last. Here the kinds lead, because they
// decide the counts in the done lines.
JournalRun runOf(std::vector<Kind> kinds, std::vector<std::string> names) {
  return test_doubles::journalRunOf(std::move(names), {}, std::move(kinds));
}

// Reads the table directly and looks up no text, so it needs neither the fixture nor its bundle.
TEST(WordTableTest, HoldsEveryKeyOnceInItsGroups) {
  std::set<std::string_view> keys;
  std::map<std::string_view, int> groups;
  for (const auto& entry : kWordTable) {
    // insert reports false for a key already in the set, so a duplicate fails here under its own
    // name and not just as a wrong total below.
    EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
    // The group is the part before the first dot: "updates.update" counts under "updates". A key
    // without a dot would count as a group of its own.
    ++groups[entry.key.substr(0, entry.key.find('.'))];
  }
  // The group counts below add up to this total, so adding or removing a key means changing both
  // numbers.
  EXPECT_EQ(keys.size(), 405u);
  const std::map<std::string_view, int> expected{
      {"updates", 76},   {"reason", 29},  {"action", 17}, {"done", 17},   {"addon", 16},
      {"note", 15},      {"summary", 15}, {"fact", 11},   {"fda", 10},    {"source", 10},
      {"busy", 9},       {"kind", 9},     {"list", 9},    {"skip", 9},    {"leftovers", 8},
      {"why", 8},        {"detail", 7},   {"log", 7},     {"menu", 7},    {"card", 6},
      {"ext", 6},        {"refusal", 6},  {"show", 6},    {"stays", 6},   {"sure", 6},
      {"trashWatch", 6}, {"area", 5},     {"opened", 5},  {"putBack", 5}, {"sort", 5},
      {"used", 5},       {"ignore", 4},   {"items", 4},   {"self", 4},    {"webapp", 4},
      {"finder", 3},     {"item", 3},     {"quit", 3},    {"reset", 3},   {"result", 3},
      {"ax", 2},         {"drop", 2},     {"games", 2},   {"line", 2},    {"preview", 2},
      {"privacy", 2},    {"seen", 2},     {"about", 1},   {"addons", 1},  {"filter", 1},
      {"flow", 1}};
  EXPECT_EQ(groups, expected);
}

// Every member, with arguments that reach each of its keys.
std::vector<std::string> everyText() {
  const auto app = appAt("/Applications/Foo.app", "com.x.foo");
  const Match file1 = matchOf("/Users/me/Library/Preferences/a.plist");
  const Match file2 = matchOf("/Users/me/Library/Preferences/b.plist");
  // Builds a plan from the given apps and files alone. The calls below pass one or two apps with
  // zero, one or two files to reach the different wordings of the summary.
  const auto summary = [](std::vector<AppIdentity> apps, const std::vector<Match>& files) {
    return Words::summaryLine(RemovalSummary(Plan(Purpose::uninstall, apps, files), {}, {}));
  };
  // These four give stayLine a different ground each: the kind, a clash with another app, a shared
  // group and another copy. A plain match is added further down for the wording used when none of
  // them applies.
  Match receipt = matchOf("/var/db/receipts/x.plist", Kind::receipt);
  Match clashed = matchOf("/Library/x");
  clashed.clash = "Bar";
  Match shared = matchOf("/Library/y");
  shared.reason = Reason::sharedGroup({"A"});
  Match copy = matchOf("/Library/z");
  copy.reason = Reason::anotherCopy("/Other/Foo.app");
  // Takes a pointer to a member and calls it with 1 and 2, which reaches both the singular and the
  // plural key. The space between the two texts matters: keysIn needs a character that cannot
  // belong to a key in front of the second mark.
  const auto withCount = [](std::string (*member)(std::int64_t)) {
    return member(1) + " " + member(2);
  };
  // lastOpened and lastSeen return optionals, and they are dereferenced here because these
  // arguments do give a text. The ages of 0, 1, 3, 90 and 900 days fall into today, yesterday,
  // days, months and years.
  std::vector<std::string> texts{
      withCount(Words::appsCount),
      withCount(Words::items),
      withCount(Words::updatesFound),
      withCount(Words::updatesFoundHint),
      withCount(Words::selfUpdating),
      withCount(Words::noAnswer),
      withCount(Words::appsUpdated),
      withCount(Words::brewStays),
      withCount(Words::updatesPutBack),
      withCount(Words::removeExtensions),
      withCount(Words::removeLeftovers),
      withCount(Words::moving),
      withCount(Words::kindCount),
      withCount(Words::noteReduced),
      withCount(Words::itemsBack),
      withCount(Words::runsKept),
      withCount(Words::tickedCount),
      withCount(Words::whatStays),
      withCount(Words::cardApps),
      withCount(Words::quitWhileMoving),
      withCount(Words::putBackPrompt),
      withCount(Words::putBackDone),
      Words::itemsSize(1, 5) + " " + Words::itemsSize(2, 5),
      Words::inProfiles(1, "C"),
      Words::inProfiles(2, "C"),
      Words::sureConfirmTitle(1, 1) + " " + Words::sureConfirmTitle(1, 2),
      *Words::lastOpened(kNow, kNow),
      *Words::lastOpened(ago(kDay), kNow),
      *Words::lastOpened(ago(3 * kDay), kNow),
      *Words::lastOpened(ago(90 * kDay), kNow),
      *Words::lastOpened(ago(900 * kDay), kNow),
      *Words::lastSeen(std::nullopt, true, kNow),
      *Words::lastSeen(LastSeen{LastSeen::Kind::openedRecently, kNow}, false, kNow)};
  // The same five ages again, since "used" has its own wording for each range beside the one for
  // "opened".
  for (const double days : {0.0, 1.0, 3.0, 90.0, 900.0}) {
    texts.push_back(
        *Words::lastSeen(LastSeen{LastSeen::Kind::used, ago(days * kDay)}, false, kNow));
  }
  // The bounds in these loops are plain numbers, not tied to the enums. A new enumerator is
  // reached only after its bound is raised; until then its key turns up as unused in the test
  // below.
  for (int sort = 0; sort < 4; ++sort) {
    texts.push_back(Words::sort(static_cast<AppList::Sort>(sort)));
    texts.push_back(Words::sortBy(static_cast<AppList::Sort>(sort)));
  }
  // Each source is asked for twice, because its name and the note about its launcher come from
  // different members.
  for (int source = 0; source < 10; ++source) {
    texts.push_back(Words::source(static_cast<AppSource>(source)));
    texts.push_back(Words::launcherNote(static_cast<AppSource>(source)));
  }
  for (int refusal = 0; refusal < 6; ++refusal) {
    texts.push_back(Words::refusal(static_cast<Protection::Refusal>(refusal)));
    // The note for an app left out contains the refusal text, so one result can carry more than
    // one key.
    texts.push_back(Words::leftOutNote("Foo", static_cast<Protection::Refusal>(refusal)));
  }
  for (int why = 0; why < 8; ++why) texts.push_back(Words::why(static_cast<Preview::Why>(why)));
  for (int why = 0; why < 4; ++why) {
    texts.push_back(Words::putBackRefused(static_cast<PutBack::Why>(why)));
  }
  for (int why = 0; why < 9; ++why) texts.push_back(Words::skip(static_cast<Skip::Why>(why)));
  for (int kind = 0; kind < 15; ++kind) {
    texts.push_back(Words::addOn(static_cast<AddOn::Kind>(kind)));
  }
  // The label is built from the kind's name, a count, a size and the tick state, so it brings in
  // keys that the bare name does not.
  for (int kind = 0; kind < 7; ++kind) {
    texts.push_back(Words::kind(static_cast<RemovalKind>(kind)));
    texts.push_back(Words::kindLabel(static_cast<RemovalKind>(kind), 1, 5, crandle::TickState::on));
  }
  for (int browser = 0; browser < 7; ++browser) {
    texts.push_back(Words::browserSyncNote(static_cast<Browser>(browser)));
  }
  // One reason from each factory, with the shortest arguments that work. They contain no dotted
  // word followed by "|", so they cannot be mistaken for a key's mark.
  const std::vector<Reason> reasons{Reason::theApp(),
                                    Reason::exactID("i"),
                                    Reason::declaredInside("i"),
                                    Reason::longerID("i"),
                                    Reason::group("g"),
                                    Reason::sharedGroup({"A", "B"}),
                                    Reason::quodlaneShared({"A"}),
                                    Reason::makerChild("m"),
                                    Reason::makerFolder(),
                                    Reason::linkToBundle(),
                                    Reason::crashReport(),
                                    Reason::iCloud(),
                                    Reason::documents(),
                                    Reason::anotherCopy("p"),
                                    Reason::namedLike("n"),
                                    Reason::installerFile(),
                                    Reason::launchLabel("l"),
                                    Reason::programInside(),
                                    Reason::associatedID(),
                                    Reason::receiptListed("r"),
                                    Reason::receiptOnly("r"),
                                    Reason::appleData(),
                                    Reason::leftover("i"),
                                    Reason::knownApp("s"),
                                    Reason::systemExtension(),
                                    Reason::dockTile(),
                                    Reason::installerOfInstalled("a"),
                                    Reason::installerUnknown(),
                                    Reason::receiptRecord("r"),
                                    Reason::safariExtension(),
                                    Reason::extensionIn("e", "b", "p")};
  for (const Reason& reason : reasons) texts.push_back(Words::reason(reason, "Foo"));
  // Brew appears twice because a message from Homebrew and an empty one lead to different texts.
  // NotOpened appears once for each note given here, as the wording depends on where the update
  // was to be opened.
  for (const UpdateFailure& failure : std::vector<UpdateFailure>{
           F::Download{}, F::Space{5}, F::Signature{}, F::Gatekeeper{}, F::Older{}, F::Unpack{},
           F::WrongApp{}, F::StillOpen{}, F::Blocked{}, F::Move{}, F::Brew{"x"}, F::Brew{""},
           F::Timeout{}, F::Terminal{}, F::NotOpened{UpdateFinding::Note::appStore},
           F::NotOpened{UpdateFinding::Note::softwareUpdate},
           F::NotOpened{UpdateFinding::Note::openApp}}) {
    texts.push_back(Words::updateFailure(failure, "Foo"));
  }
  // Opened needs three notes for the same reason, while the other steps have a single wording. The
  // failed step is left to its own test, since it repeats the failure text.
  for (const UpdateStep& step : std::vector<UpdateStep>{
           S::Waiting{}, S::Downloading{4}, S::Checking{}, S::Installing{}, S::Updated{"2"},
           S::Opened{UpdateFinding::Note::appStore}, S::Opened{UpdateFinding::Note::softwareUpdate},
           S::Opened{UpdateFinding::Note::openApp}, S::Stopped{}}) {
    texts.push_back(Words::updateStep(step, "Foo"));
  }
  for (int note = 0; note < 4; ++note) {
    texts.push_back(Words::updateNote(static_cast<UpdateFinding::Note>(note), "Foo"));
  }
  // Counts of 1 and 2 reach the singular and plural buttons. For quitAndUninstallMany the number
  // of open apps makes that choice, so count stays at 3 while open changes.
  for (const Button& button :
       std::vector<Button>{{.kind = Button::Case::uninstall, .name = "Foo"},
                           {.kind = Button::Case::uninstallMany, .count = 1},
                           {.kind = Button::Case::uninstallMany, .count = 2},
                           {.kind = Button::Case::quitAndUninstall, .name = "Foo"},
                           {.kind = Button::Case::quitAndUninstallMany, .count = 3, .open = 1},
                           {.kind = Button::Case::quitAndUninstallMany, .count = 3, .open = 2},
                           {.kind = Button::Case::reset, .name = "Foo"},
                           {.kind = Button::Case::none}}) {
    texts.push_back(Words::button(button));
  }
  // One open app and two, and one password item and two, are worded differently; the last two
  // notes have a single form.
  for (const RemovalSummary::Note& note : std::vector<RemovalSummary::Note>{
           RemovalSummary::OpenNote{{"A"}}, RemovalSummary::OpenNote{{"A", "B"}},
           RemovalSummary::PasswordNote{1}, RemovalSummary::PasswordNote{2},
           RemovalSummary::SystemPartNote{"Foo"}, RemovalSummary::RestartNote{}}) {
    texts.push_back(Words::note(note));
  }
  // The members whose wording depends on a mix of arguments. updateButton, for example, needs no
  // apps with and without macOS, one app and several, and none, one or two apps still open before
  // all its texts have appeared.
  const std::vector<std::string> more{
      Words::updateButton(0, true, {}), Words::updateButton(0, false, {}),
      Words::updateButton(1, false, {}), Words::updateButton(2, false, {}),
      Words::updateButton(1, false, {"A"}), Words::updateButton(2, false, {"A"}),
      Words::updateButton(2, false, {"A", "B"}), Words::updateBarLine(2, 5),
      Words::updatesDoneLine(1, 1, 1, std::nullopt), Words::updatesDoneLine(2, 2, 2, "Foo"),
      Words::updatesDoneLine(0, 1, 0, "Foo"), Words::updatesDoneLine(0, 0, 0, std::nullopt),
      summary({app}, {}), summary({app}, {file1}), summary({app}, {file1, file2}),
      summary({app, app}, {file1}), summary({app, app}, {}), Words::stayLine(receipt, "Foo"),
      Words::stayLine(clashed, "Foo"), Words::stayLine(shared, "Foo"), Words::stayLine(copy, "Foo"),
      Words::stayLine(matchOf("/Library/w"), "Foo"), Words::doneLine(runOf({}, {})),
      Words::doneLine(runOf({Kind::bundle}, {})),
      Words::doneLine(runOf({Kind::bundle, Kind::bundle}, {})),
      Words::doneApps(runOf({Kind::bundle}, {"Foo"})),
      Words::doneApps(runOf({Kind::bundle, Kind::caches}, {"Foo"})),
      Words::doneApps(runOf({Kind::bundle, Kind::caches, Kind::caches}, {"Foo"})),
      Words::doneApps(runOf({Kind::bundle, Kind::bundle, Kind::caches}, {})),
      Words::doneApps(runOf({Kind::bundle, Kind::bundle}, {})), Words::doneLeft({"A"}, 0),
      Words::doneLeft({}, 0), Words::doneLeft({}, 1), Words::doneLeft({}, 2),
      Words::uninstalling({"A"}), Words::uninstalling({}), Words::stillOpen({"A"}),
      Words::stillOpen({"A", "B"}), Words::couldNotRead({"A"}), Words::waitingToQuitShort({"A"}),
      Words::webAppLine({.browser = "C"}), Words::webAppLine({.browser = "C", .site = "s"}),
      Words::access(true), Words::access(false), Words::version("1"), Words::resetDone("Foo"),
      Words::team("T"), Words::webAppDataNote("C"), Words::trashedTitle("Foo"),
      Words::updateLine("1", "2"), Words::updateApp("Foo"), Words::tryAgainFor("Foo"),
      Words::copyCommandFor("Foo"), Words::updating(1, 2), Words::withCount("A", 2),
      Words::quitAndRemoveExtensions("Foo", 2), Words::sureConfirmLine(5),
      Words::sureConfirmApp("Foo", 2), Words::batchTitle(2, 5), Words::mightAlsoBe("Foo"),
      Words::resetAppNamed("Foo"), Words::hiddenNote("Foo"), Words::passwordNotGiven("Foo", 2),
      Words::resetConfirmTitle("Foo"), Words::resetConfirmLine(2, 5), Words::removeSelfTitle("Foo"),
      Words::summaryLabel("Foo", 5, 2),
      // The fixed texts.
      Words::appsTitle(), Words::searchPrompt(), Words::loading(), Words::counting(),
      Words::sortTitle(), Words::showApple(), Words::hideApp(), Words::showApp(),
      Words::hiddenApps(), Words::noHiddenApps(), Words::dropHere(), Words::notAnApp(),
      Words::aboutLine(), Words::finding(), Words::showInFinder(), Words::quickLook(),
      Words::openApp(), Words::tickAction(), Words::link(), Words::willMove(), Words::willStay(),
      Words::privacyLink(), Words::privacyButton(), Words::removeSelf(), Words::removeSelfDetail(),
      Words::cannotRunShort(), Words::cannotRun(), Words::rosetta(), Words::signedByApple(),
      Words::signedFact(), Words::notarized(), Words::notNotarized(), Words::adHoc(),
      Words::unsignedFact(), Words::brokenSignature(), Words::webAppBadge(), Words::previewNote(),
      Words::cancel(), Words::finderNotAllowed(), Words::passwordCancelled(),
      Words::finderDidNotMove(), Words::putBack(), Words::done(), Words::logTitle(),
      Words::logEmpty(), Words::putBackAlready(), Words::logDetails(), Words::logOpen(),
      Words::logClosed(), Words::fdaTitle(), Words::fdaWhy(), Words::fdaWithout(),
      Words::fdaReopen(), Words::fdaReopenButton(), Words::notNow(), Words::continueButton(),
      Words::turnOn(), Words::leftoversTitle(), Words::leftoversSearching(), Words::leftoversNone(),
      Words::goneApps(), Words::goneAppsNote(), Words::installerFiles(),
      Words::installerFilesNote(), Words::addOnsTitle(), Words::viewOnly(), Words::gamesTitle(),
      Words::extensionsTitle(), Words::safariExtension(), Words::trashWatchTitle(),
      Words::trashWatchToggle(), Words::trashWatchNote(), Words::trashWatchNeedsAccess(),
      Words::trashedBody(), Words::updatesTitle(), Words::updatesSetting(), Words::updatesToggle(),
      Words::updatesOffNote(), Words::updatesTurnOnHint(), Words::notCheckedYet(),
      Words::checkNow(), Words::checkAgain(), Words::checkingUpdatesBusy(), Words::upToDate(),
      Words::offline(), Words::macOSRow(), Words::update(), Words::copyCommand(), Words::copied(),
      Words::areaApps(), Words::areaLeftovers(), Words::areaUpdates(), Words::areaLog(),
      Words::areaExtensions(), Words::back(), Words::findMenu(), Words::listMenu(), Words::goMenu(),
      Words::menuUninstall(), Words::tickAllShown(), Words::untickAll(), Words::showMenu(),
      Words::showAll(), Words::showLately(), Words::showFromHeading(), Words::showMakerHeading(),
      Words::sizeNotKnown(), Words::clearSearch(), Words::cardOpen(), Words::stillSizing(),
      Words::cardLeftovers(), Words::cardUnused(), Words::cardCopies(), Words::remove(),
      Words::pickAnAppNew(), Words::logEmptyLine(), Words::noLeftoversLine(), Words::noExtensions(),
      Words::putBackLast(), Words::showInLog(), Words::forceQuitAndUninstall(),
      Words::skipOpenApps(), Words::puttingBack(), Words::searchingLeftovers(),
      Words::nothingToMove(), Words::noSureLeftovers(), Words::keepGoing(), Words::quitAnyway(),
      Words::mightAlsoBeHint(), Words::seeRemoved(), Words::hideRemoved(),
      Words::needsPasswordTip(), Words::more(), Words::aboutThisApp(), Words::removeItToo(),
      Words::staysLoginRow(), Words::allow(), Words::networkLibrary(), Words::doneNotFreed(),
      Words::tryAgain(), Words::removeSelfLine()};
  texts.insert(texts.end(), more.begin(), more.end());
  return texts;
}

// The keys that made the texts, read from the keyed table's "key|" marks.
std::set<std::string> keysIn(const std::vector<std::string>& texts) {
  // A mark is a dotted key followed by "|", at the start of the text or after a character that no
  // key contains. The leading character is matched but left out of the group, so "
  // updates.update|Update" yields "updates.update". The object is static so that the pattern is
  // compiled once.
  static const std::regex kMark(R"((?:^|[^A-Za-z0-9.])([a-z][a-zA-Z]*(?:\.[a-zA-Z0-9]+)+)\|)");
  std::set<std::string> keys;
  for (const std::string& text : texts) {
    // A single text can hold several marks, since a sentence may be given counts, lists or names
    // that were looked up themselves. The iterator walks all of them, and a default-made one marks
    // the end.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kMark);
         it != std::sregex_iterator(); ++it) {
      keys.insert((*it)[1]);
    }
  }
  return keys;
}

TEST_F(WordsTest, TheMembersUseEveryKeyOfTheTable) {
  // From here each text carries its key. Under English the marks would be absent and the whole
  // table would look unused.
  speak("xx");
  const std::set<std::string> used = keysIn(everyText());
  std::set<std::string> all;
  for (const auto& entry : kWordTable) all.insert(std::string(entry.key));
  std::vector<std::string> unused;
  // set_difference needs both ranges sorted, which std::set provides. What remains are the table's
  // keys that no text showed, and comparing the list itself, not its length, prints their names
  // when the check fails.
  std::set_difference(all.begin(), all.end(), used.begin(), used.end(), std::back_inserter(unused));
  EXPECT_EQ(unused, std::vector<std::string>{});
  // With nothing unused, equal sizes also mean that the texts showed no key from outside the
  // table.
  EXPECT_EQ(used.size(), all.size());

  // Three keys serve two members each, with one text.
  EXPECT_EQ(Words::reason(Reason::safariExtension(), "Foo"), Words::safariExtension());
  // With no app to update and no macOS update, the open app's name has no effect and the plain
  // button text is used.
  EXPECT_EQ(Words::updateButton(0, false, {"A"}), Words::update());
  EXPECT_EQ(Words::updateNote(UpdateFinding::Note::terminal, "Foo"),
            Words::updateFailure(F::Terminal{}, "Foo"));
  // Proves that the keyed table was in use. The three comparisons above would also hold if both
  // sides had fallen back to English.
  EXPECT_EQ(Words::update(), "updates.update|Update");
}

TEST_F(WordsTest, TheLanguageIsPickedAtEachCall) {
  EXPECT_EQ(Words::appsTitle(), "Apps");
  speak("de");
  EXPECT_EQ(Words::appsTitle(), "Programme");
  // French has no table, so the English default comes back and not the German text of the call
  // before.
  speak("fr");
  EXPECT_EQ(Words::appsTitle(), "Apps");
  // A regional tag falls back to its base language: there is no de-AT table, but de has one.
  speak("de-AT");
  EXPECT_EQ(Words::appsTitle(), "Programme");
  // A translation takes its arguments, in its own order where it numbers them.
  EXPECT_EQ(Words::version("2.1"), "Fassung 2.1");
  EXPECT_EQ(Words::appsCount(3), "3 Programme");
  // A count of 1 uses a different key from other counts. The German table has only the plural one,
  // so this single text is English.
  EXPECT_EQ(Words::appsCount(1), "1 app");
  // The English order is count, then size. The German text asks for %2$@ first, so the size leads.
  // "1 item" is itself a text looked up on its own, and stays English because the German table
  // lacks it.
  EXPECT_EQ(Words::resetConfirmLine(1, 0), "Daten (0 KB, 1 item)");
  // A key the table lacks, or a translation whose placeholders differ, gives the English
  // default with its arguments.
  EXPECT_EQ(Words::resetDone("Foo"), "Foo is reset");
  // The German "Name %@" expects an argument that the English text never supplies, so using it
  // would read a value that is not there.
  EXPECT_EQ(Words::sort(AppList::Sort::name), "Name");
  // A language that is not a plain tag is passed over.
  speak("../de");
  EXPECT_EQ(Words::appsTitle(), "Apps");
}

TEST_F(WordsTest, Counts) {
  // Only exactly 1 is singular. Zero takes the plural, and a negative count is printed as it is,
  // neither clamped nor refused.
  EXPECT_EQ(Words::items(0), "0 items");
  EXPECT_EQ(Words::items(1), "1 item");
  EXPECT_EQ(Words::items(-2), "-2 items");
  EXPECT_EQ(Words::appsCount(1), "1 app");
  EXPECT_EQ(Words::appsCount(0), "0 apps");
  // Counts are written without thousands separators.
  EXPECT_EQ(Words::appsCount(1234567), "1234567 apps");
  EXPECT_EQ(Words::putBackPrompt(1), "Rimvale needs your Mac password to put back 1 item.");
  EXPECT_EQ(Words::putBackPrompt(3), "Rimvale needs your Mac password to put back 3 items.");
  // There is no noun to inflect here, so both forms could read alike, but 1 still has to go
  // through correctly.
  EXPECT_EQ(Words::tickedCount(1), "1 ticked");
  EXPECT_EQ(Words::cardApps(1), "1 app");
  EXPECT_EQ(Words::moving(0), "Moving 0 items to the Trash");
}

TEST_F(WordsTest, DayCounts) {
  // Ages are cut to whole days of 24 hours, so 47 hours is 1 day. Months start at 60 days and last
  // 30, so 729 / 30 gives 24. Years start at 730 days and last 365, so the first value shown is 2.
  // A date in the future counts as today.
  const std::vector<std::pair<double, std::string>> cases{{23 * kHour, "Opened today"},
                                                          {47 * kHour, "Opened yesterday"},
                                                          {59 * kDay, "Opened 59 days ago"},
                                                          {60 * kDay, "Opened 2 months ago"},
                                                          {729 * kDay, "Opened 24 months ago"},
                                                          {730 * kDay, "Opened 2 years ago"},
                                                          {-kDay, "Opened today"},
                                                          {2 * kDay, "Opened 2 days ago"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(Words::lastOpened(ago(seconds), kNow), text) << seconds;
  }
  EXPECT_EQ(Words::lastOpened(std::nullopt, kNow), std::nullopt);
  // An open app says so whatever the record holds, even when there is none or it is a day old.
  EXPECT_EQ(Words::lastSeen(std::nullopt, true, kNow), "Open now");
  EXPECT_EQ(Words::lastSeen(LastSeen{LastSeen::Kind::used, ago(kDay)}, true, kNow), "Open now");
  // Neither open nor recorded gives no text at all, so a caller has to handle the empty result.
  EXPECT_EQ(Words::lastSeen(std::nullopt, false, kNow), std::nullopt);
  // This kind ignores its date: 900 days back still reads as recently.
  EXPECT_EQ(Words::lastSeen(LastSeen{LastSeen::Kind::openedRecently, ago(900 * kDay)}, false, kNow),
            "Opened recently");
  EXPECT_EQ(Words::lastSeen(LastSeen{LastSeen::Kind::used, ago(3 * kDay)}, false, kNow),
            "Used 3 days ago");
  EXPECT_EQ(Words::lastSeen(LastSeen{LastSeen::Kind::opened, ago(kDay)}, false, kNow),
            "Opened yesterday");
  // The widest span must not overflow. The dates lie about 4000 calendar years apart, and the
  // roughly 970 leap days in between make up more than two further years of 365 days, which gives
  // 4002.
  EXPECT_EQ(Words::lastOpened(base::Date::distantPast(), base::Date::distantFuture()),
            "Opened 4002 years ago");
}

TEST_F(WordsTest, ListsAndReasons) {
  // One name stands alone, two are joined by "and", and three or more take commas with one before
  // the "and".
  EXPECT_EQ(Words::reason(Reason::sharedGroup({"A"}), "Foo"), "Also used by A");
  EXPECT_EQ(Words::reason(Reason::sharedGroup({"A", "B"}), "Foo"), "Also used by A and B");
  EXPECT_EQ(Words::reason(Reason::sharedGroup({"A", "B", "C"}), "Foo"), "Also used by A, B, and C");
  EXPECT_EQ(Words::reason(Reason::quodlaneShared({"A", "B"}), "Foo"), "Also used by A and B");
  EXPECT_EQ(Words::reason(Reason::declaredInside("com.x.helper"), "Foo"),
            "Named with com.x.helper, a part inside Foo");
  // Not every reason mentions the app: the name passed in is simply left out when the sentence has
  // no place for it.
  EXPECT_EQ(Words::reason(Reason::exactID("com.x"), "Foo"), "Named with the app's id, com.x");
  EXPECT_EQ(Words::reason(Reason::extensionIn("E", "Chrome", "Default"), "Foo"),
            "The E extension in Chrome, Default");
  EXPECT_EQ(Words::reason(Reason::safariExtension(), "Foo"),
            "A Safari extension inside the app. It goes with the app");
  EXPECT_EQ(Words::safariExtension(), "A Safari extension inside the app. It goes with the app");
  // Arguments are plain text, never read as a format.
  EXPECT_EQ(Words::reason(Reason::namedLike("%@ %lld %%"), "Foo"),
            "Named %@ %lld %%, like the app");
  // An empty list takes the plural wording and adds nothing in front, which is where the leading
  // space comes from.
  EXPECT_EQ(Words::stillOpen({}), " are still open. They may be asking you to save.");
  EXPECT_EQ(Words::waitingToQuitShort({"A", "B"}), "Quitting A and B");
}

TEST_F(WordsTest, UpdateStepsAndFailures) {
  EXPECT_EQ(Words::updateStep(S::Downloading{42}, "X"), "Downloading 42%");
  EXPECT_EQ(Words::updateFailure(F::Brew{""}, "X"), "Homebrew couldn't update X.");
  // Only a truly empty message drops the "It said:" part. A single space is kept as a message, so
  // two spaces stand at the end.
  EXPECT_EQ(Words::updateFailure(F::Brew{" "}, "X"), "Homebrew couldn't update X. It said:  ");
  EXPECT_EQ(Words::updateFailure(F::Signature{}, "X"),
            "The download wasn't signed by X's maker, so Rimvale left it alone. Open X and "
            "update it there.");
  EXPECT_EQ(Words::updateFailure(F::NotOpened{UpdateFinding::Note::appStore}, "X"),
            "The App Store didn't open. Open it yourself and choose Updates.");
  EXPECT_EQ(Words::updateFailure(F::Terminal{}, "X"),
            "Homebrew needs your password. Run the command in Terminal.");
  // A terminal note given to the opened step has the general wording with the app's name.
  EXPECT_EQ(Words::updateStep(S::Opened{UpdateFinding::Note::terminal}, "X"), "Opened X");
  // A failed step repeats the failure's own text, so the two cannot drift apart.
  EXPECT_EQ(Words::updateStep(S::failed(F::Older{}), "X"), Words::updateFailure(F::Older{}, "X"));
  // A size of zero is still written out, as "0 KB", and the sentence keeps its shape.
  EXPECT_EQ(Words::updateFailure(F::Space{0}, "X"),
            "Not enough free space for this download. Make 0 KB more room, then try again.");
}

TEST_F(WordsTest, UpdateButtonsAndLines) {
  // The arguments are the number of apps, whether macOS has an update, and the names of the open
  // apps. With no apps, the open names are ignored.
  EXPECT_EQ(Words::updateButton(0, false, {"A"}), "Update");
  EXPECT_EQ(Words::updateButton(0, true, {}), "Update macOS");
  // Once there is an app to update, the macOS flag no longer affects the text.
  EXPECT_EQ(Words::updateButton(1, true, {}), "Update 1 App");
  // One open app is named, and the number of updates is added only when it is above 1. From two
  // open apps on, their number replaces the names.
  EXPECT_EQ(Words::updateButton(1, false, {"A"}), "Quit A and Update");
  EXPECT_EQ(Words::updateButton(3, false, {"A"}), "Quit A and Update 3 Apps");
  EXPECT_EQ(Words::updateButton(3, false, {"A", "B"}), "Quit 2 Apps and Update 3 Apps");
  // A size that is zero or negative is left out with its comma, not shown as "0 KB".
  EXPECT_EQ(Words::updateBarLine(4, 0), "4 apps");
  EXPECT_EQ(Words::updateBarLine(1, -5), "1 app");
  EXPECT_EQ(Words::updatesDoneLine(0, 0, 0, std::nullopt), "Nothing changed.");
  // The counts are for apps updated, waiting in the App Store and opened to finish, each with a
  // sentence of its own. The name is used only when exactly one app is waiting and a name was
  // given.
  EXPECT_EQ(Words::updatesDoneLine(2, 1, 0, "Foo"),
            "2 apps updated. Foo is open in the App Store. Press Update there.");
  EXPECT_EQ(Words::updatesDoneLine(0, 1, 0, std::nullopt), "1 is waiting in the App Store.");
  // Counts of zero or below drop their sentence, so -1 leaves nothing in front. With three waiting
  // the name "Foo" is passed over. "Nothing changed." is for when no sentence is left.
  EXPECT_EQ(Words::updatesDoneLine(-1, 3, 1, "Foo"),
            "3 are waiting in the App Store. 1 app opened to finish its update.");
}

TEST_F(WordsTest, RemovalChoices) {
  EXPECT_EQ(Words::button({.kind = Button::Case::none}), "Uninstall");
  // A refused removal shows the same label as no choice at all, so the label does not tell the two
  // apart.
  EXPECT_EQ(Words::button({.kind = Button::Case::refused}), "Uninstall");
  // The first number is the apps still open and decides between App and Apps. The second is the
  // total to uninstall, here 3 in both cases.
  EXPECT_EQ(Words::button({.kind = Button::Case::quitAndUninstallMany, .count = 3, .open = 1}),
            "Quit 1 App and Uninstall 3");
  EXPECT_EQ(Words::button({.kind = Button::Case::quitAndUninstallMany, .count = 3, .open = 2}),
            "Quit 2 Apps and Uninstall 3");
  EXPECT_EQ(Words::button({.kind = Button::Case::removeLeftovers, .count = 1}),
            "Remove 1 Leftover");

  // A plan without apps has no name to begin with, so the line starts at " and".
  EXPECT_EQ(Words::summaryLine(RemovalSummary(Plan(Purpose::leftovers, {}, {}), {}, {})),
            " and nothing else. It left no other files.");
  auto named = appAt("/Applications/Foo.app", "com.x.foo", {}, "Foo");
  const Match prefs = matchOf("/Users/me/Library/Preferences/com.x.foo.plist");
  // Lies inside the app's own bundle and moves along with it, so it is not counted: two matches go
  // in, and the line says "1 file".
  const Match inside = matchOf("/Applications/Foo.app/Contents/x", Kind::support);
  EXPECT_EQ(Words::summaryLine(
                RemovalSummary(Plan(Purpose::uninstall, {named}, {prefs, inside}), {}, {})),
            "Foo and 1 file that belongs to it");
  // A display name takes the place of the bundle's name in the summary.
  named.displayName = "Foo Pro";
  EXPECT_EQ(Words::summaryLine(RemovalSummary(Plan(Purpose::uninstall, {named}, {}), {}, {})),
            "Foo Pro and nothing else. It left no other files.");

  // Items of kind bundle count as apps and the rest as items.
  EXPECT_EQ(Words::doneLine(runOf({Kind::bundle, Kind::caches}, {"Foo"})),
            "1 app and 1 item are in the Trash.");
  // Without a bundle the app part is left out, and the verb stays "are" for a single item.
  EXPECT_EQ(Words::doneLine(runOf({Kind::caches}, {})), "1 item are in the Trash.");
  // Two names with one bundle do not match up as a single named app, so the general line is used.
  EXPECT_EQ(Words::doneApps(runOf({Kind::bundle}, {"A", "B"})),
            Words::doneLine(runOf({Kind::bundle}, {"A", "B"})));
  // Several bundles are counted and not named, and a file count of zero is still written.
  EXPECT_EQ(Words::doneApps(runOf({Kind::bundle, Kind::bundle}, {"A", "B"})),
            "2 apps and 0 files are in the Trash.");
  // The app's name appears when there is a single bundle with a single name. The number then
  // covers only its other files, here the caches.
  EXPECT_EQ(Words::doneApps(runOf({Kind::bundle, Kind::caches}, {"Foo"})),
            "Foo and 1 of its files are in the Trash.");
  // With nothing left, one name is used and two become "them". As soon as the count is not zero
  // the names drop out, and the number is printed unchanged, negative or not.
  EXPECT_EQ(Words::doneLeft({"A"}, 0), "Nothing of A is left.");
  EXPECT_EQ(Words::doneLeft({"A", "B"}, 0), "Nothing of them is left.");
  EXPECT_EQ(Words::doneLeft({"A"}, -1), "-1 things stayed.");
  EXPECT_EQ(Words::uninstalling({}), "Uninstalling 0 apps");

  Match receipt = matchOf("/var/db/receipts/com.x.plist", Kind::receipt);
  // The clash is set only to show that it loses: a receipt is explained by its kind before
  // anything else is looked at.
  receipt.clash = "Bar";
  EXPECT_EQ(Words::stayLine(receipt, "Foo"), "Installer record (needs your password)");
  Match clashed = matchOf("/Library/x");
  clashed.reason = Reason::anotherCopy("/Other/Foo.app");
  // With a clash and another copy both present, the clash speaks. Taking it away below brings out
  // the reason, which completes the order of kind, clash, reason.
  clashed.clash = "Bar";
  EXPECT_EQ(Words::stayLine(clashed, "Foo"), "Also used by Bar");
  clashed.clash.reset();
  EXPECT_EQ(Words::stayLine(clashed, "Foo"), "Another copy of Foo still uses it");
}

TEST_F(WordsTest, SmallFormats) {
  EXPECT_EQ(Words::inProfiles(1, "Chrome"), "In 1 Chrome profile");
  EXPECT_EQ(Words::inProfiles(2, "Chrome"), "In 2 Chrome profiles");
  EXPECT_EQ(Words::browserSyncNote(Browser::arc),
            "Quit Arc first. If you sign in to Arc with sync on, it may install the extension "
            "again. Remove it in Arc too to stop that.");
  // An empty site still counts as a site and gives "from " with nothing after it; a missing one
  // leaves the words out.
  EXPECT_EQ(Words::webAppLine({.browser = "Chrome", .site = ""}), "Web app made in Chrome from ");
  EXPECT_EQ(Words::webAppLine({.browser = "Chrome"}), "Web app made in Chrome");
  EXPECT_EQ(Words::itemsSize(1, 0), "1 item, 0 KB");
  EXPECT_EQ(Words::itemsSize(0, 0), "0 items, 0 KB");
  // The expected text formats the size with the same helper, so this check covers how the label is
  // put together and not how a size is written.
  const std::int64_t bytes = 1'500'000;
  EXPECT_EQ(Words::kindLabel(RemovalKind::settings, 1, bytes, crandle::TickState::mixed),
            "Settings, 1 file, " + crandle::Formatting::bytes(bytes) + ", Some ticked");
  EXPECT_EQ(Words::access(true),
            "Full Disk Access is on. Rimvale can look in every folder an app uses.");
  // The source's own text is inserted as it stands, so the sentence says "Steam games", not just
  // the launcher's name.
  EXPECT_EQ(Words::launcherNote(AppSource::steam),
            "Rimvale moves the game's folder. Steam games is not told, so it may still list the "
            "game until you remove it there too.");
  // The note is the app's name with "stays." followed by the refusal's full sentences.
  EXPECT_EQ(Words::leftOutNote("Foo", Protection::Refusal::ignored),
            "Foo stays. You hid this app from Rimvale. Show it again in Settings.");
  EXPECT_EQ(Words::sortBy(AppList::Sort::lastOpened), "Sort by Last opened");
}

}  // namespace
}  // namespace rimvale::words_test
