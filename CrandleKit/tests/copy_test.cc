// The kit's texts: finding its bundle, every key with its English default, translations and the
// values put into them.

#include "CrandleKit/text/copy.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "CrandleKit/tests/count_agreement.h"
#include "CrandleKit/tests/kit_test_bundle.h"
#include "CrandleKit/text/formatting.h"
#include "CrandleKit/text/text_table.h"
#include "testing/scoped_env.h"

namespace crandle {
namespace {

using tarvik::testing::ScopedEnv;

// With no pane to take a name from, both name() and shortName() fall back to the id, "camera".
const Permission kNoPane{.id = "camera", .pane = {}};

TEST(CopyTest, EveryKeyHasItsEnglishDefault) {
  // Pins the language before any text is asked for, so the expected English does not depend on the
  // setting of the machine that runs the test.
  const ScopedEnv language("LANGUAGE", "en");
  // Each row pairs a text with what it must say. Texts without arguments are listed as the
  // functions themselves; those with arguments are wrapped in a lambda that fills in sample
  // values. A changed English default has to be changed here too.
  const std::vector<std::pair<std::function<std::string()>, std::string>> cases{
      {Copy::on, "On"},
      {Copy::off, "Off"},
      {[] { return Copy::stepOf(2, 3); }, "Step 2 of 3"},
      {Copy::Settings::tabGeneral, "General"},
      {Copy::Settings::tabAbout, "About"},
      {Copy::Settings::openAtLogin, "Open at login"},
      {Copy::Settings::needsApproval, "Approve it in System Settings > Login Items & Extensions."},
      {Copy::Settings::openLoginItems, "Open Login Items & Extensions"},
      {Copy::Settings::loginFailed,
       "Couldn't change this. Try again from System Settings > Login Items & Extensions."},
      {Copy::Settings::updates, "Updates"},
      {Copy::Settings::updatesDetail, "Checks once a day and asks before installing."},
      {Copy::Settings::updatesNotSetUp, "Updates aren't set up in this build yet."},
      {Copy::Settings::checkForUpdates, "Check for Updates"},
      {[] { return Copy::Settings::version("1.2"); }, "Version 1.2"},
      {[] { return Copy::Settings::privacy(Product{.name = "Tarvik", .vaskelName = "Set"}); },
       "Nothing leaves your Mac. Tarvik goes online only to look for updates and list the other "
       "apps in the vaskel."},
      {[] { return Copy::Settings::siteLink("Tarvik"); }, "Tarvik on the web"},
      {[] { return Copy::Settings::supportLine("a@b.c"); }, "Questions? Write to a@b.c."},
      {[] { return Copy::Settings::otherApps(Product{.name = "T", .vaskelName = "Set"}); },
       "Other apps in Set"},
      {[] { return Copy::Settings::getAllInVaskel("Set"); }, "Get them all in Set"},
      {Copy::Settings::download, "Download"},
      {Copy::Settings::seller, "Velquarin LLC"},
      {[] {
         // The subject carries the app's name only; the product's other name, "Set", must not show
         // up in it.
         return Copy::Settings::supportSubject(Product{.name = "Tarvik", .vaskelName = "Set"});
       },
       "Tarvik support"},
      {[] { return Copy::Permission::goTo(Permission::fullDiskAccess()); },
       "Go to System Settings > Privacy & Security > Full Disk Access."},
      {[] { return Copy::Permission::turnOn("T"); }, "Turn on T in the list."},
      {[] { return Copy::Permission::notListed("T"); },
       "Not in the list? Click + under it and choose T from Applications."},
      {[] { return Copy::Permission::stuck("T"); },
       "Switched on, but T doesn't see it? Click T in the list, click \u2212 under it, then "
       "press Open System Settings again."},
      {[] { return Copy::Permission::stuckAddAgain("T"); },
       "Switched on, but T doesn't see it? Click T in the list, click \u2212 under it, then "
       "click + and choose T again."},
      {Copy::Permission::openSettings, "Open System Settings"},
      {[] { return Copy::Permission::againTitle(Permission::screenRecording()); },
       "Allow Screen Recording again"},
      {[] { return Copy::Permission::againDetail("T", Permission::accessibility(15)); },
       "T had Accessibility before, and it's off now. macOS can turn it off after an update or "
       "a change in System Settings."},
      {[] { return Copy::Permission::shortName(Permission::fullDiskAccess()); },
       "Full Disk Access"},
      {[] { return Copy::Permission::name(kNoPane); }, "camera"},
      {[] { return Copy::Permission::shortName(kNoPane); }, "camera"},
      {Copy::Permission::quitAndReopen, "Quit and Reopen"},
      {Copy::Permission::waiting, "Waiting for the switch"},
      {Copy::Permission::granted, "Turned on"},
      {Copy::Shortcuts::recording, "Type the keys"},
      {Copy::Shortcuts::notSet, "Not set"},
      {Copy::Shortcuts::needsModifier, "Add Control, Option or Command"},
      {Copy::Shortcuts::clear, "Clear shortcut"},
      {Copy::Shortcuts::help, "Click, then press the keys. Escape cancels, Delete clears."},
      {[] {
         // Three names get commas, with one before "and" as well. The next row has a single name,
         // which stands alone, and Tools::holds below joins two with "and" and no comma.
         return Copy::Shortcuts::sameAs({"A", "B", "C"});
       },
       "Also set for A, B, and C."},
      {[] { return Copy::Shortcuts::sameAs({"A"}); }, "Also set for A."},
      {Copy::Shortcuts::system, "macOS uses these keys too."},
      {[] { return Copy::Ticks::state(TickState::on); }, "Ticked"},
      {[] { return Copy::Ticks::state(TickState::off); }, "Not ticked"},
      {[] { return Copy::Ticks::state(TickState::mixed); }, "Some ticked"},
      {[] { return Copy::Ticks::count(2, 5, std::nullopt); }, "2 of 5 ticked"},
      {[] { return Copy::Ticks::count(2, 5, "1 MB"); }, "2 of 5 ticked, 1 MB"},
      {[] { return Copy::Ticks::selected(1234); }, "1234 selected"},
      {Copy::Ticks::tickAllShown, "Tick All Shown"},
      {Copy::Ticks::untickAll, "Untick All"},
      {Copy::Ticks::untickAllShown, "Untick All Shown"},
      {Copy::Doing::cancel, "Cancel"},
      {Copy::Doing::undo, "Undo"},
      {Copy::Doing::stop, "Stop"},
      {[] { return Copy::Doing::showFolder("x"); }, "Show x in Finder"},
      {[] { return Copy::Flow::busy(42); }, "42% done"},
      {Copy::Flow::working, "In progress"},
      {[] { return Copy::Flow::skipped(3); }, "Skipped: 3"},
      {Copy::Flow::copy, "Copy"},
      {Copy::Flow::putBack, "Put Back"},
      {Copy::Flow::changedMind, "Changed your mind?"},
      {Copy::Tools::more, "More"},
      {[] {
         // Two names are joined without a comma, unlike the three in Shortcuts::sameAs above.
         return Copy::Tools::holds({"A", "B"});
       },
       "A and B"},
      {[] { return Copy::MenuBar::marked("x", true); }, "x, paused"},
      {[] { return Copy::MenuBar::marked("x", false); }, "x, needs attention"},
      {Copy::MenuBar::showIcon, "Show in the menu bar"},
      {[] { return Copy::MenuBar::showIconDetail("T"); },
       "Open T again from Applications to get back here while it's hidden."},
      {Copy::Find::prompt, "Search"},
      {Copy::Find::nothingMatches, "Nothing matches"},
      {Copy::Find::nothingMatchesLine, "Try fewer letters, or clear the search to see every row."},
      {Copy::Find::clearSearch, "Clear Search"},
      {[] { return Copy::Find::shown(3, 3); }, "3 shown"},
      {[] { return Copy::Find::shown(5, 3); }, "5 of 3 shown"},
      {Copy::Menus::settings, "Settings\u2026"},
      {[] { return Copy::Menus::quit("T"); }, "Quit T"},
      {Copy::Menus::edit, "Edit"},
      {Copy::Menus::undo, "Undo"},
      {Copy::Menus::redo, "Redo"},
      {Copy::Menus::cut, "Cut"},
      {Copy::Menus::copy, "Copy"},
      {Copy::Menus::paste, "Paste"},
      {Copy::Menus::selectAll, "Select All"},
      {Copy::Menus::find, "Find"},
      {Copy::Menus::window, "Window"},
      {Copy::Menus::minimize, "Minimize"},
      {Copy::Menus::close, "Close"},
      {Copy::Menus::help, "Help"},
      {[] { return Copy::Menus::helpFor("T"); }, "T Help"},
      {Copy::Keys::control, "Control"},
      {Copy::Keys::option, "Option"},
      {Copy::Keys::shift, "Shift"},
      {Copy::Keys::command, "Command"},
      {Copy::Diagnostics::button, "Send a report"},
      {[] { return Copy::Diagnostics::caption("a@b.c", "T"); },
       "Opens an email to a@b.c with the app version, your Mac model and T's own log since it "
       "last opened. You see it first. No names and no file names."},
      {Copy::Diagnostics::title, "Report for support"},
      {Copy::Diagnostics::lead,
       "This is everything the email carries. Nothing is sent until you send it."},
      {Copy::Diagnostics::openInMail, "Open in Mail"},
      {Copy::Diagnostics::copy, "Copy"},
      {Copy::Diagnostics::cancel, "Cancel"},
      {[] { return Copy::Diagnostics::footer("T"); },
       "Log since T last opened, newest last, up to 200 lines. This Mac's name is left out."},
      {[] { return Copy::Diagnostics::subject("Tarvik", "1.2", "45"); }, "Tarvik report 1.2 (45)"},
      {[] { return Formatting::bytes(0); }, "0 KB"},
      {[] { return *Formatting::sizeChange(100, 100); }, "About the same size"},
      {[] { return *Formatting::sizeChange(200, 201); }, "1% larger"},
      {[] { return *Formatting::sizeChange(200, 150); }, "25% smaller"},
  };
  // The last rows fix how sizes are compared: 200 to 201 is half a percent more and reads "1%
  // larger", while 200 to 150 is 50 less out of 200, so "25% smaller". sizeChange() returns an
  // optional, and the rows dereference it because these inputs must give a text.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The index in the message counts rows from 0, which finds the failing row when two of them
    // expect the same words, as the two "Undo" rows do.
    EXPECT_EQ(cases[i].first(), cases[i].second) << "case " << i;
  }
}

// Each of the kit's texts with a count, read with 1, 2 and 3 (any other count of the text 5):
// the words around the count agree with it.
TEST(CopyTest, EveryCountedTextReadsRightForOneAndTwo) {
  // The reader in count_agreement.h knows English words only, so the texts have to come out in
  // English.
  const ScopedEnv language("LANGUAGE", "en");
  // The "all" rows pass the count as the total too. That changes the wording: shown(3, 3) reads "3
  // shown", where the number stands right before the words it must agree with. In "2 of 5 ticked"
  // the reader passes over the 2, because "of" follows it.
  const std::vector<std::pair<const char*, std::function<std::string(std::int64_t)>>> counted{
      {"stepOf", [](std::int64_t n) { return Copy::stepOf(n, 5); }},
      {"ticks", [](std::int64_t n) { return Copy::Ticks::count(n, 5, std::nullopt); }},
      {"all ticked", [](std::int64_t n) { return Copy::Ticks::count(n, n, "2 MB"); }},
      {"selected", [](std::int64_t n) { return Copy::Ticks::selected(n); }},
      {"skipped", [](std::int64_t n) { return Copy::Flow::skipped(n); }},
      {"shown", [](std::int64_t n) { return Copy::Find::shown(n, 5); }},
      {"all shown", [](std::int64_t n) { return Copy::Find::shown(n, n); }},
  };
  for (const auto& [name, say] : counted) {
    // The reader takes a different path for 1 than for other counts: 1 is checked for plural
    // nouns, verbs and pronouns after it, 2 and 3 for a singular noun right behind the number.
    for (const std::int64_t n : {1, 2, 3}) {
      const std::string text = say(n);
      // disagreement() returns its finding as words, so an empty text means agreement and a
      // failure prints what reads wrong. Inside this namespace "testing" means crandle::testing,
      // not GoogleTest's own.
      EXPECT_EQ(testing::disagreement(text, n), "") << name << "(" << n << "): " << text;
    }
  }
}

TEST(CopyTest, KeyNamesByCode) {
  // Keys that are easily mixed up have codes and names of their own: Return is 36 and Enter 76,
  // Delete is 51 and Forward Delete 117.
  const std::vector<std::pair<std::uint16_t, std::string>> named{
      {36, "Return"},          {48, "Tab"},         {49, "Space"},      {51, "Delete"},
      {53, "Escape"},          {76, "Enter"},       {115, "Home"},      {116, "Page Up"},
      {117, "Forward Delete"}, {119, "End"},        {121, "Page Down"}, {123, "Left Arrow"},
      {124, "Right Arrow"},    {125, "Down Arrow"}, {126, "Up Arrow"}};
  for (const auto& [code, name] : named) EXPECT_EQ(Copy::Keys::name(code), name) << code;
  // A code without a name gives nothing, not an empty text, so a caller has to handle that case.
  EXPECT_EQ(Copy::Keys::name(0), std::nullopt);
  // 122 lies between two named codes, 121 and 123, so the names cannot be found by a range of
  // codes.
  EXPECT_EQ(Copy::Keys::name(122), std::nullopt);
}

TEST(CopyTest, TranslationsFollowTheUsersLanguage) {
  // The tests above ask the same functions in English. When all run in one process, a text
  // remembered from the earlier language would fail here.
  const ScopedEnv language("LANGUAGE", "fr");
  EXPECT_EQ(Copy::on(), "Activé");
  // English, although on() has just answered in French: the fallback works text by text, not for
  // the language as a whole.
  EXPECT_EQ(Copy::off(), "Off");
  // Positional arguments swap places; a placeholder of the wrong kind gives English, and so
  // does an entry that is not text.
  EXPECT_EQ(Copy::Permission::againDetail("T", Permission::screenRecording()),
            "Screen Recording / T");
  EXPECT_EQ(Copy::Menus::quit("T"), "Quit T");
  EXPECT_EQ(Copy::Ticks::selected(3), "3 selected");
  // A list of languages, first choice first. The region and encoding in "fr_CA.UTF-8" must not
  // keep the plain French texts from being found, and "de" must not be preferred to them.
  const ScopedEnv fallback("LANGUAGE", "fr_CA.UTF-8:de");
  EXPECT_EQ(Copy::on(), "Activé");
}

TEST(CopyTest, ReleaseDayIsTheSameDayInEveryTimeZone) {
  // A release day is a calendar date, not a moment. In Los Angeles, midnight UTC on January 1,
  // 1970 is still December 31, 1969, so formatting day 0 as local time would show the day before.
  for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles"}) {
    // The C library takes up a new TZ when tzset() runs, hence the call after each change. The one
    // after the loop comes when the last `tz` has already ended, so that this zone does not stay
    // in force for later tests.
    const ScopedEnv tz("TZ", zone);
    ::tzset();
    EXPECT_EQ(Copy::Updates::released(ReleaseDay{0}), "Released January 1, 1970") << zone;
  }
  ::tzset();
}

TEST(KitBundleTest, TheMainResourceFolderWinsOverTheKitsOwn) {
  const std::string& kit = testing::kitTestPlace();
  const std::string main = kit + "/main";
  // An empty folder with the bundle's name is enough for the bundle to count as found there.
  std::filesystem::create_directories(main + "/CrandleKit_CrandleKit.bundle");
  // The order of the places is what is tested. The absent first place has to be skipped, and
  // `main` comes before `kit`, so its bundle must be the one that is opened.
  const FoundBundle<KitBundle> found(
      std::string(KitBundle::name),
      {.places = {std::nullopt, main, kit},
       .open = [](const std::string& folder) { return KitBundle::open(folder); }});
  EXPECT_EQ(found.get().folder(), main + "/CrandleKit_CrandleKit.bundle");
  // Only the folder made here is removed, as `kit` itself comes from a helper that other tests use
  // too. The check above is not fatal, so this runs even when it fails.
  std::filesystem::remove_all(main);
}

TEST(KitBundleDeathTest, StopsWhenTheBundleIsNowhere) {
  // This path is only named, not created. Together with the absent place beside it, the search
  // meets both kinds of miss: no folder given, and a folder that holds no bundle.
  const std::string nowhere = testing::kitTestPlace() + "/nowhere";
  // The block runs in a child process, which must end with this message on its error output. The
  // commas of the initializer are inside the parentheses of found(...), so the preprocessor does
  // not take them for further macro arguments.
  EXPECT_DEATH(
      {
        const FoundBundle<KitBundle> found(
            std::string(KitBundle::name),
            {.places = {nowhere, std::nullopt},
             .open = [](const std::string& folder) { return KitBundle::open(folder); }});
        found.get();
      },
      "unable to find bundle named CrandleKit_CrandleKit");
}

TEST(TextTableTest, TranslationsMustFitTheirArguments) {
  const std::vector<TextArgument> two{std::string("a"), std::int64_t{2}};
  // Numbered placeholders pick their argument by position: the second, 2, comes first in the text,
  // then the first, "a".
  EXPECT_EQ(fitFormat("%2$lld/%1$@", two), "2/a");
  EXPECT_EQ(fitFormat("%@ %lld", two), "a 2");
  // The second "%@" wants text but meets the integer 2, so there is no result at all rather than a
  // half-filled one.
  EXPECT_EQ(fitFormat("%@ %@", two), std::nullopt);
  // Too few placeholders fail as well: the 2 would be left out without a word. The next two lines
  // ask for a third argument that is not there, by count and by number.
  EXPECT_EQ(fitFormat("%@", two), std::nullopt);
  EXPECT_EQ(fitFormat("%@ %lld %@", two), std::nullopt);
  EXPECT_EQ(fitFormat("%3$@", two), std::nullopt);
  EXPECT_EQ(fitFormat("%d", {}), std::nullopt);
  // "%%" stands for a plain percent sign and takes no argument, so an empty argument list fits it.
  EXPECT_EQ(fitFormat("100%%", {}), "100%");
}

TEST(TextTableTest, SamePlaceholdersMeansSameKindsInTheSameOrder) {
  EXPECT_TRUE(samePlaceholders("%@ Dateien, %lld", "%@ files, %lld"));
  // Numbers that follow the natural order change nothing: both sides read as text, then integer.
  EXPECT_TRUE(samePlaceholders("%1$@ und %2$lld", "%@ and %lld"));
  EXPECT_TRUE(samePlaceholders("Fertig", "Done"));
  EXPECT_FALSE(samePlaceholders("%@ Dateien", "%lld files"));
  // Order means the order in the text. fitFormat() above fills a swapped, numbered pair like this
  // one without trouble, but here it reads as integer, then text, and differs from the English.
  EXPECT_FALSE(samePlaceholders("%2$lld %1$@", "%@ %lld"));
  // A differing number of placeholders fails whichever side has more, so the comparison must not
  // stop at the end of the shorter list.
  EXPECT_FALSE(samePlaceholders("%@", "%@ %@"));
  EXPECT_FALSE(samePlaceholders("%@ %@", "%@"));
  EXPECT_FALSE(samePlaceholders("100% %@", "%@"));
  // A percent sign on one side only makes the texts differ, even when written as "%%", which takes
  // no argument.
  EXPECT_FALSE(samePlaceholders("100%% %@", "%@"));
}

}  // namespace
}  // namespace crandle
