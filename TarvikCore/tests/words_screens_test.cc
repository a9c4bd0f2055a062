// The texts the screens put together: areas, the startup list, scans, rules, the panel, holds,
// changes and status; and translations, which are used only when their placeholders fit.

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "CrandleKit/text/memory_text_table.h"
#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/text/text_catalog.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// The table is shared with the `open` callback, which keeps it alive for as long as the catalog
// holds that callback. The callback ignores the path it is given, so the one place listed need not
// exist on disk.
TextCatalog translatedCatalog(crandle::MemoryTextTable::Entries entries) {
  auto table = std::make_shared<crandle::MemoryTextTable>(std::move(entries));
  return TextCatalog(
      {.places = {ItemPath("/app")}, .open = [table](const ItemPath&) { return table; }});
}

// A translation is used only when it has the same placeholders as the default text, in number,
// type and order. Otherwise the default is formatted instead, so a faulty translation can't read
// an argument as the wrong type or ask for one that isn't there.
TEST(WordsTranslationTest, UsedOnlyWhenItsPlaceholdersAreTheDefaults) {
  const TextCatalog catalog = translatedCatalog({
      {"scan.found", "%@ Dateien"},
      {"scan.summary", "%lld geprüft, %lld gelesen."},
      {"scan.ruleFrom", "%2$@ / %1$@"},
      {"scan.offered", "Prüfe %@ %lld"},
      {"rounds.soFar", "%lld von %lld, 100%"},
      {"scan.quick", "Schnell %@"},
  });
  const std::int64_t many = 1500;
  // The translation wants text (%@) where the argument is a number (%lld), so the default is used.
  EXPECT_EQ(catalog.text("scan.found", "%lld files match a rule", {many}),
            "1500 files match a rule");
  // Both texts hold two %lld, so this is the one translation in the table that gets through.
  EXPECT_EQ(catalog.text("scan.summary", "%lld files checked. %lld could carry code.",
                         {std::int64_t{5}, std::int64_t{2}}),
            "5 geprüft, 2 gelesen.");
  // Numbered placeholders count as different from plain ones, even though they name the same two
  // arguments, so a translation can't swap the order.
  EXPECT_EQ(catalog.text("scan.ruleFrom", "From the %@ rules (%@)",
                         {std::string("ESET"), std::string("MIT")}),
            "From the ESET rules (MIT)");
  EXPECT_EQ(catalog.text("scan.offered", "Check %@", {std::string("Work")}), "Check Work");
  // The two %lld fit, but the bare % after 100 isn't a valid placeholder, and that is enough to
  // refuse the whole text.
  EXPECT_EQ(catalog.text("rounds.soFar", "%lld of %lld files read so far.",
                         {std::int64_t{1}, std::int64_t{2}}),
            "1 of 2 files read so far.");
  // The default takes no arguments, so a translation with any placeholder would have nothing to
  // fill it with.
  EXPECT_EQ(catalog.text("scan.quick", "Quick Scan"), "Quick Scan");
}

// ICU's number formatting would write 1.500 under de_DE. The counts have to come out as plain
// digits whatever the default locale is.
TEST(WordsTranslationTest, CountsHaveNoGroupingInAnyLocale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("de_DE"), status);
  EXPECT_EQ(Words::found(1500), "1500 files match a rule");
  EXPECT_EQ(Words::accessLine(1500),
            "1500 apps can ask for this. Tarvik can't see who you let in. macOS keeps that list.");
}

TEST(WordsScreensTest, ANounAgreesWithItsCount) {
  struct Case {
    // A plain function pointer, so one table can hold different functions of Words. startupCount
    // has a second parameter, and a default argument isn't part of a function's type, so it goes
    // in through lambdas. These must capture nothing, or they wouldn't convert to this pointer.
    std::string (*say)(std::int64_t);
    const char* one;
    const char* two;
  };
  // The verb and the pronoun have to change along with the noun: "1 entry, so it isn't shown" but
  // "2 entries, so they aren't shown". Passing true to startupCount swaps "on this Mac" for "in
  // what Tarvik could open" and leaves the agreement alone.
  const Case cases[] = {
      {&Words::canAskCount, "1 app can ask for this.", "2 apps can ask for this."},
      {&Words::readPartial, "Tarvik couldn't read 1 entry, so it isn't shown.",
       "Tarvik couldn't read 2 entries, so they aren't shown."},
      {&Words::found, "1 file matches a rule", "2 files match a rule"},
      {&Words::daysLeft, "Deleted in 1 day", "Deleted in 2 days"},
      {[](std::int64_t count) { return Words::startupCount(count); },
       "1 thing starts by itself on this Mac", "2 things start by themselves on this Mac"},
      {[](std::int64_t count) { return Words::startupCount(count, true); },
       "1 thing starts by itself in what Tarvik could open",
       "2 things start by themselves in what Tarvik could open"},
      {&Words::trustedCount, "1 item trusted", "2 items trusted"},
      {&Words::deleteConfirm, "Delete 1 held file for good?", "Delete 2 held files for good?"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(each.say(1), each.one);
    EXPECT_EQ(each.say(2), each.two);
  }
  // The arguments are the items checked, the unusual ones and the trusted ones. A zero drops its
  // sentence, so nothing is said about trust here.
  EXPECT_EQ(Words::checkedStartup(1, 1, 0),
            "Tarvik checked 1 startup item and moved nothing. It also lists 1 unusual one.");
  // The last argument says the list may be incomplete. The count then becomes "the 10 startup
  // items it could open", so the text doesn't claim to cover them all.
  EXPECT_EQ(Words::checkedStartup(10, 0, 2, true),
            "Tarvik checked the 10 startup items it could open and moved nothing. You trust 2 of "
            "them.");
}

// The line names how many places could not be opened and the first, as a Mac path on one line
// with why for a link; the remedy only when the Mac refused one.
TEST(WordsScreensTest, TheUnopenedLineSaysHowManyWhichFirstAndWhatToDo) {
  using Why = UnopenedPlace::Why;
  // Starts with a space because it follows the full stop of the first sentence. It appears once at
  // most, however many places were refused.
  const std::string remedy =
      " Mount the volume with its owner mapped to you: see Looking at a Mac volume.";
  // `holds` isn't set here, and the text says "a folder", so a folder is the default. Only the
  // crontab place sets it.
  const UnopenedPlace agents{.path = ItemPath("/Users/ann/Library/LaunchAgents"),
                             .why = Why::refused};
  const UnopenedPlace daemons{.path = ItemPath("/Library/LaunchDaemons"), .why = Why::outside};
  const UnopenedPlace crontab{.path = ItemPath("/usr/lib/cron/tabs/ann"),
                              .why = Why::refused,
                              .holds = UnopenedPlace::Holds::crontab};
  // A line break is legal in a Mac file name. It has to be written as a backslash and an n, or the
  // path would split the line in two.
  const UnopenedPlace odd{.path = ItemPath("/Users/a\nb/Library/LaunchAgents"),
                          .why = Why::refused};
  // The noun follows what the places hold: folders, files, or "folders and files" when mixed. Only
  // the first place is named, with its reason in brackets unless it was refused, and the rest are
  // counted without merging repeats, so agents, daemons, agents is 3 folders and "2 more". The
  // remedy looks at all the places: daemons then crontab names a link first, yet still ends with
  // the remedy because the crontab was refused.
  const struct {
    std::vector<UnopenedPlace> places;
    std::string line;
  } cases[] = {
      {{}, ""},
      {{agents},
       "Tarvik couldn't open a folder of this Mac, so what starts from it isn't listed: "
       "/Users/ann/Library/LaunchAgents." +
           remedy},
      {{daemons},
       "Tarvik couldn't open a folder of this Mac, so what starts from it isn't listed: "
       "/Library/LaunchDaemons (a link that leads out of this Mac)."},
      {{crontab},
       "Tarvik couldn't open a file of this Mac, so what starts from it isn't listed: "
       "/usr/lib/cron/tabs/ann." +
           remedy},
      {{agents, daemons, agents},
       "Tarvik couldn't open 3 folders of this Mac, so what starts from them isn't listed: "
       "/Users/ann/Library/LaunchAgents and 2 more." +
           remedy},
      {{crontab, crontab},
       "Tarvik couldn't open 2 files of this Mac, so what starts from them isn't listed: "
       "/usr/lib/cron/tabs/ann and 1 more." +
           remedy},
      {{daemons, crontab},
       "Tarvik couldn't open 2 folders and files of this Mac, so what starts from them isn't "
       "listed: /Library/LaunchDaemons (a link that leads out of this Mac) and 1 more." +
           remedy},
      {{odd},
       "Tarvik couldn't open a folder of this Mac, so what starts from it isn't listed: "
       "/Users/a\\nb/Library/LaunchAgents." +
           remedy},
      {{{.path = ItemPath("/Library/LaunchAgents"), .why = Why::missing}},
       "Tarvik couldn't open a folder of this Mac, so what starts from it isn't listed: "
       "/Library/LaunchAgents (a link that leads nowhere)."},
      {{{.path = ItemPath("/Library/LaunchAgents"), .why = Why::loop}},
       "Tarvik couldn't open a folder of this Mac, so what starts from it isn't listed: "
       "/Library/LaunchAgents (a link that goes on past 8 links)."},
      {{{.path = ItemPath("/Library/LaunchAgents"), .why = Why::wrongKind}},
       "Tarvik couldn't open a folder of this Mac, so what starts from it isn't listed: "
       "/Library/LaunchAgents (not a folder)."},
  };
  for (const auto& c : cases) EXPECT_EQ(Words::unopenedLine(c.places), c.line);
}

TEST(WordsScreensTest, AreasAndLevels) {
  EXPECT_EQ(Words::area(Area::status), "Status");
  EXPECT_EQ(Words::area(Area::log), "Log");
  EXPECT_EQ(Words::emptyTitle(Area::held), "Nothing held");
  EXPECT_EQ(Words::level(Level::normal), "Looks normal");
  EXPECT_EQ(Words::levelHelp(Level::known), "A rule for known Mac malware matches this file.");
  // Both the name and the line come from the first folder: the name is the last part of its path,
  // the line the whole path. The second folder shows in neither.
  const ScanArea folders{
      .kind = ScanArea::Kind::folder,
      .folders = {ItemPath("/Volumes/Backup/Projects"), ItemPath("/Users/ann/Work")}};
  EXPECT_EQ(Words::areaName(folders), "Projects");
  EXPECT_EQ(Words::areaLine(folders), "/Volumes/Backup/Projects");
  // An area may have no folders. The texts are then empty, so the code must check before it takes
  // the first one.
  const ScanArea none{.kind = ScanArea::Kind::folder, .folders = {}};
  EXPECT_EQ(Words::areaName(none), "");
  EXPECT_EQ(Words::areaLine(none), "");
  // For this kind the name is fixed. It doesn't come from the path, or it would be "y".
  const ScanArea downloads{.kind = ScanArea::Kind::downloads, .folders = {ItemPath("/x/y")}};
  EXPECT_EQ(Words::areaName(downloads), "Downloads");
}

TEST(WordsScreensTest, StartupListTexts) {
  // The count is written even when it is 0, so a filter's label keeps the same form.
  EXPECT_EQ(Words::filter(StartupList::Filter::new_, 0), "New this week 0");
  EXPECT_EQ(Words::filter(StartupList::Filter::all, 12), "All 12");
  EXPECT_EQ(Words::startupCount(3), "3 things start by themselves on this Mac");
  // The day is optional, and the comma belongs to it: without a day the text ends after the
  // package name.
  EXPECT_EQ(Words::installedByValue("com.x.pkg", std::nullopt), "The package com.x.pkg");
  EXPECT_EQ(Words::installedByValue("com.x.pkg", "Mar 3"), "The package com.x.pkg, Mar 3");
  // Either half may be missing. "Through" comes only with a program's name, the comma only when
  // both are there, and with neither the text is empty.
  EXPECT_EQ(Words::downloadedValue(std::nullopt, "Mar 3"), "Mar 3");
  EXPECT_EQ(Words::downloadedValue(std::nullopt, std::nullopt), "");
  EXPECT_EQ(Words::downloadedValue("Safari", "Mar 3"), "Through Safari, Mar 3");
  EXPECT_EQ(Words::downloadedValue("Safari", std::nullopt), "Through Safari");
}

// The files that could carry code are those read plus those unchanged: 12 and 108 make 120. The
// new ones are those read minus those read again: 124 less 1 leaves 123. With nothing unchanged
// there is no earlier scan to compare with, so the two sentences become one. Parts that count 0
// are left out, which is why the last case stops after two sentences.
TEST(WordsScreensTest, ScanSummariesAndRounds) {
  // Only the files an earlier scan read are said to have changed since it; the others read are
  // new to it.
  const struct {
    ScanReport report;
    const char* said;
  } cases[] = {
      {{.checked = 5000, .read = 120},
       "5000 files checked. 120 could carry code and were read against the rules."},
      {{.checked = 5000, .read = 12, .unchanged = 108, .archives = 3, .reread = 12},
       "5000 files checked. 120 could carry code. 12 changed since the last scan and were read "
       "again. 3 disk images and archives were counted, not opened."},
      {{.checked = 5000, .read = 124, .unchanged = 300},
       "5000 files checked. 424 could carry code. 124 were new and were read against the "
       "rules."},
      {{.checked = 5000, .read = 124, .unchanged = 300, .reread = 1},
       "5000 files checked. 424 could carry code. 1 changed since the last scan and was read "
       "again. 123 were new and were read against the rules."},
      {{.checked = 5000, .read = 0, .unchanged = 300}, "5000 files checked. 300 could carry code."},
  };
  for (const auto& [report, said] : cases) EXPECT_EQ(Words::scanSummary(report), said);
  // The checked count is always given, even when it is 0, while the folders and the unreadable
  // files appear only when there are some.
  const struct {
    std::int64_t files, folders, unreadable;
    std::string_view text;
  } unread[]{
      {0, 2, 0, "0 checked, couldn't open 2 folders"},
      {8, 1, 0, "8 checked, couldn't open 1 folder"},
      {40, 0, 3, "40 checked, couldn't read 3 files"},
      {40, 2, 1, "40 checked, couldn't open 2 folders, couldn't read 1 file"},
  };
  for (const auto& [files, folders, unreadable, text] : unread)
    EXPECT_EQ(Words::areaUnread(files, folders, unreadable), text);
  // With no unread places the text can speak of everything Tarvik checked. From one place on it
  // narrows its claim to what could be read and gives the number, so a partial scan doesn't look
  // like a full one.
  EXPECT_EQ(Words::nothingFound(0), "Nothing found in what Tarvik checked");
  EXPECT_EQ(Words::nothingFound(1),
            "Nothing found in what Tarvik could read (1 place wasn't read in full)");
  EXPECT_EQ(Words::roundsFoot(8),
            "This scan looks in these 8 places. Tarvik doesn't stop a file as it opens. macOS "
            "does that.");
  // The name of the set isn't in this line, only the number of rules and the licence.
  EXPECT_EQ(Words::ruleSet({.name = "x", .licence = "MIT", .url = "", .rules = 40}),
            "40 rules, MIT");
}

TEST(WordsScreensTest, RulesNameTheirFeed) {
  EXPECT_EQ(Words::ruleUpdates("rules.example.org"), "Get new rules from rules.example.org");
  EXPECT_EQ(Words::rulesOffline("rules.example.org"),
            "Couldn't reach rules.example.org. Tarvik keeps the rules it has.");
  EXPECT_EQ(Words::rulesOld("rules.example.org"),
            "Tarvik hasn't reached rules.example.org for new rules in over 30 days.");
  // Some names have a spelling of their own that is found whatever the case of the input: "eset"
  // gives ESET and "BINARYALERT" gives BinaryAlert. Other names get a capital on each word, as "My
  // Rules" shows, but signature-base has to stay in lower case.
  const std::vector<std::pair<std::string, std::string>> names{
      {"ESET", "ESET"},
      {"eset", "ESET"},
      {"my rules", "My Rules"},
      {"BINARYALERT", "BinaryAlert"},
      {"signature-base", "signature-base"},
      {"tarvik", "Tarvik"},
  };
  for (const auto& [name, display] : names) EXPECT_EQ(Words::ruleSetName(name), display);
}

TEST(WordsScreensTest, PanelScheduleAndLastScan) {
  // The age named depends on the plan: a day for the Quick Scan, a week for a scan of chosen
  // folders.
  EXPECT_EQ(Words::lastRoundOld(ScanPlan::quick()),
            "Over a day old. Files may have changed since.");
  EXPECT_EQ(Words::lastRoundOld(ScanPlan(ScanPlan::Folders{{ItemPath("/x")}})),
            "Over a week old. Files may have changed since.");
  // A match outweighs unread places: 3 matches with 2 unread places read the same as 3 matches
  // with none. The unread places are mentioned only when nothing matched, because that is when
  // they weaken the result.
  const struct {
    std::int64_t matched;
    std::int64_t unreadPlaces;
    std::string_view line;
  } lastScans[]{
      {0, 0, "Last scan: Quick Scan, today. Nothing found in what Tarvik checked."},
      {3, 0, "Last scan: Quick Scan, today. 3 files matched a rule."},
      {0, 2,
       "Last scan: Quick Scan, today. Nothing found in what Tarvik could read (2 places weren't "
       "read in full)."},
      {3, 2, "Last scan: Quick Scan, today. 3 files matched a rule."},
  };
  for (const auto& [matched, unreadPlaces, line] : lastScans)
    EXPECT_EQ(Words::lastScanLine("Quick Scan", "today", matched, unreadPlaces), line);
  // Without a reason to wait the sentence simply ends. With one, the reason goes after a colon,
  // before the full stop.
  EXPECT_EQ(Words::scheduleLine(ScheduledScan::quickDaily, std::nullopt), "A Quick Scan each day.");
  EXPECT_EQ(Words::scheduleLine(ScheduledScan::quickDaily, Schedule::Why::hot),
            "A Quick Scan each day: waiting for the Mac to cool down.");
  EXPECT_EQ(Words::cantRead(WatchFolder::desktop),
            "Tarvik can't read your Desktop. To let it, turn on your Desktop for Tarvik in System "
            "Settings, Privacy & Security, Files and Folders.");
  // The hit has a rule name but no family yet, so the first line below has to fall back to the
  // rule name.
  FileFinding finding{.path = ItemPath("/Users/u/Downloads/a.dmg"),
                      .hits = {RuleHit{.rule = "MacOS_Stealer"}},
                      .bytes = 10,
                      .partial = false};
  // The last argument says whether the file is still where it was found. When true it adds the two
  // sentences about holding it. With no program given, the line says nothing about where the file
  // came from.
  EXPECT_EQ(Words::downloadLine(finding, std::nullopt, true),
            "The rule names MacOS_Stealer. It's still in place. Open Tarvik to hold it.");
  // Once a family is set it replaces the rule name, as it is the more readable of the two.
  finding.hits.front().family = "Stealer";
  EXPECT_EQ(Words::downloadLine(finding, "Safari", false),
            "The rule names Stealer. It came through Safari.");
  // A finding without hits gives an empty line. The code must test for this before it reads the
  // first hit.
  finding.hits.clear();
  EXPECT_EQ(Words::downloadLine(finding, std::nullopt, false), "");
}

TEST(WordsScreensTest, HoldsAndLogLines) {
  // One finding, ticked or not, is "it".
  const struct {
    std::int64_t ticked, of;
    const char* said;
  } ticks[] = {
      {0, 3, "0 of 3 ticked. Hold moves them and deletes nothing."},
      {0, 1, "0 of 1 ticked. Hold moves it and deletes nothing."},
      {1, 1, "1 of 1 ticked. Hold moves it and deletes nothing."},
      {1, 3, "1 of 3 ticked. Hold moves it and deletes nothing."},
      {2, 3, "2 of 3 ticked. Hold moves them and deletes nothing."},
  };
  // "It" is used when one file is ticked or when there is only one to tick. So 0 of 1 and 1 of 3
  // both say "it", while 0 of 3 says "them".
  for (const auto& [ticked, of, said] : ticks) EXPECT_EQ(Words::ticked(ticked, of), said);
  EXPECT_EQ(Words::heldFileTitle("FreeConvert Helper", "helper.sh"),
            "FreeConvert Helper (helper.sh)");
  // Zero takes the plural, like any count other than 1.
  EXPECT_EQ(Words::daysLeft(0), "Deleted in 0 days");
  // The text is the same for 7 files as for 1, so the count must not appear in it.
  EXPECT_EQ(Words::heldDone(7), Words::heldDone(1));
  using K = LogEntry::Kind;
  // Builds each entry at a fixed date, as none of the lines expected below contains one.
  const auto line = [](K kind, std::string title, std::int64_t count) {
    return Words::logLine(LogEntry::make(kind, base::Date(0), std::move(title), count));
  };
  // The number of startup items is told only from 2 up. With 1 the line ends after the name and
  // has no full stop.
  EXPECT_EQ(line(K::trustChanged, "run.sh", 1), "Changed since you trusted it: run.sh");
  EXPECT_EQ(line(K::trustChanged, "run.sh", 2),
            "Changed since you trusted it: run.sh. 2 startup items run it.");
  // This kind uses only the count. The title is passed as "ignored" to show that it doesn't reach
  // the text.
  EXPECT_EQ(line(K::watchSkipped, "ignored", 812),
            "812 new files arrived at once. Tarvik checked the first 500. A Quick Scan checks the "
            "rest.");
  // Here neither the title nor the count shows: the line is the same fixed text that trustSetAside
  // gives.
  EXPECT_EQ(line(K::trustSetAside, "x", 9), Words::trustSetAside());
  EXPECT_EQ(line(K::scanned, "Quick Scan", 40), "Checked 40 files: Quick Scan");
}

// A file that needs the helper: what to do depends on the helper's state.
TEST(WordsScreensTest, NeedsAdminSaysWhatTheHelperCanDo) {
  // Used for two states: a helper that is off and one that is unavailable get the same advice.
  const std::string offLine =
      "It belongs to the system or another user. To hold a system startup item, turn on "
      "Tarvik's helper in Settings, Checks.";
  const std::pair<HelperState, std::string> cases[] = {
      {HelperState::off, offLine},
      {HelperState::unavailable, offLine},
      {HelperState::needsApproval,
       "It belongs to the system or another user, and Tarvik's helper isn't running. Settings, "
       "Checks says how it starts."},
      {HelperState::on,
       "It belongs to the system or another user, and Tarvik's helper didn't move it. The helper "
       "moves only files in /Library/LaunchAgents, /Library/LaunchDaemons and "
       "/Library/PrivilegedHelperTools."},
  };
  // The state is added to the message as a number so that a failure tells which row of the table
  // it came from.
  for (const auto& [state, text] : cases)
    EXPECT_EQ(Words::skip(HoldSkip::needsAdmin, state), text) << static_cast<int>(state);
  // The helper's state doesn't matter for a file that has gone, so the reason for the skip is
  // looked at first.
  EXPECT_EQ(Words::skip(HoldSkip::missing, HelperState::on), "It's gone.");
}

TEST(WordsScreensTest, AccessGroupsAndFlagLines) {
  EXPECT_EQ(Words::accessGroup(AccessSectionKind::needsLook), "Needs a look");
  EXPECT_EQ(Words::accessGroup(AccessSectionKind::everyFile),
            "Can read every file (Full Disk Access)");
  EXPECT_EQ(Words::accessGroup(AccessSectionKind::notAllowed), "Not allowed");
  // The group's title and accessCanAsk have to stay the same words, so they are compared with each
  // other and not with a literal.
  EXPECT_EQ(Words::accessGroup(AccessSectionKind::canAsk), Words::accessCanAsk());

  std::vector<base::Date> asked;
  // Stands in for the real day formatter. It notes each date it is asked for and returns a fixed
  // text, so the test depends on no locale or time zone and can check which dates were used.
  const auto day = [&asked](base::Date date) {
    asked.push_back(date);
    return std::string("Mar 3");
  };
  // None of these four cases has a day to tell. Each must still give a sentence, and the check
  // after the loop proves that the formatter was never called for them.
  for (const auto flag : {AccessFlag::Case::appGone, AccessFlag::Case::signedDifferently,
                          AccessFlag::Case::byOrganisation, AccessFlag::Case::byMacOS})
    EXPECT_FALSE(Words::flagLine(AccessFlag::of(flag), day).empty());
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(Words::flagLine(AccessFlag::of(AccessFlag::Case::byMacOS), day),
            "macOS allowed this by its own rules. Nobody was asked.");
  const AccessFlag unused{.flag = AccessFlag::Case::notOpened, .since = base::Date(5000)};
  EXPECT_EQ(Words::flagLine(unused, day), "Not opened since Mar 3. It is still allowed.");
  // The date from `since` reached the formatter unchanged, and only once, although the four cases
  // before went through the same recorder.
  EXPECT_EQ(asked, std::vector{base::Date(5000)});
}

TEST(WordsScreensTest, TrustAndAccessChoices) {
  // Two files get "either", which fits no other count.
  EXPECT_EQ(Words::trustBody(2),
            "Tarvik will remember these 2 files exactly as they are now. If either changes, Tarvik "
            "tells you and stops trusting it.");
  // With nothing to remember the promise to report changes would be untrue, so zero has a text of
  // its own and not "these 0 files".
  EXPECT_EQ(Words::trustBody(0),
            "Tarvik found no file of this that it can remember, so it can't tell you if it "
            "changes.");
  // Looks only for the count and its noun, so the rest of the wording for three or more files can
  // change without breaking this test.
  EXPECT_NE(Words::trustBody(3).find("these 3 files"), std::string::npos);
  // The name passed in doesn't show, and without a day the sentence is the same one that a reason
  // of this kind gives.
  EXPECT_EQ(Words::changedLine("ignored", std::nullopt), "This file changed after you trusted it.");
  // The noun agrees with the first count only: "1 app" here and "0 apps" in the next check. The
  // second count stands without a noun, so 0 and 3 need no change there.
  EXPECT_EQ(Words::readLine(1, 0), "macOS lists 1 app as allowed here, and 0 as not allowed.");
  EXPECT_EQ(Words::readLine(0, 3), "macOS lists 0 apps as allowed here, and 3 as not allowed.");
  // The day is a sentence of its own, so a missing day leaves just "Allowed."
  EXPECT_EQ(Words::rowAllowed(std::nullopt), "Allowed.");
  EXPECT_EQ(Words::rowAllowed("Mar 3"), "Allowed. Changed Mar 3.");
  EXPECT_EQ(Words::signerLine(ProgramSigner::developer("Dev")), "Signed by Dev.");
  EXPECT_EQ(Words::statusAccess(0, false),
            "0 apps still have access that Tarvik can't find or you haven't opened in 6 months.");
  EXPECT_EQ(Words::accessChip(AccessKind::automation), "Other apps");
}

TEST(WordsScreensTest, ChangesAndStatus) {
  StartupItem item = testing::agent();
  // Only the start is compared: the program, the day it was added, and the first word of what
  // follows. The remaining parts are covered by the tests of the item's own line.
  EXPECT_TRUE(
      Words::changeLine(item, "Mar 3, 2026")
          .starts_with(
              "Runs /Applications/Dev.app/Contents/MacOS/agent. Added Mar 3, 2026. Starts"));
  item.program = ItemPath("/usr/local/bin/x");
  EXPECT_TRUE(Words::changeLine(item, "today").starts_with("Runs /usr/local/bin/x."));
  // An item may have no program. The "Runs" sentence is then dropped whole, and the line opens
  // with the day it was added.
  item.program = std::nullopt;
  EXPECT_TRUE(Words::changeLine(item, "today").starts_with("Added today."));
  // A removed item can no longer be read from the Mac, so its title is made from the name kept in
  // the snapshot entry.
  const StartupSnapshot::Entry gone{
      .id = "x", .name = "Old Helper", .runs = "", .firstSeen = base::Date(0), .content = ""};
  EXPECT_EQ(Words::changeTitle(StartupChange::Removed{gone}),
            "Old Helper no longer starts by itself");
  EXPECT_EQ(Words::checkedStartup(40, 0, 0), "Tarvik checked 40 startup items and moved nothing.");
  // Both extra sentences appear when their counts aren't zero, the unusual items first and the
  // trusted ones after.
  EXPECT_EQ(Words::checkedStartup(40, 2, 3),
            "Tarvik checked 40 startup items and moved nothing. It also lists 2 unusual ones. You "
            "trust 3 of them.");
  EXPECT_EQ(Words::needALook(1), "1 thing needs a look");
  EXPECT_EQ(Words::needALook(2), "2 things need a look");
  // The same phrase without its number, for a place that shows the number on its own. It has to
  // follow the same rule for singular and plural, and zero is plural.
  EXPECT_EQ(Words::needALookWords(1), "thing needs a look");
  EXPECT_EQ(Words::needALookWords(0), "things need a look");
  EXPECT_EQ(Words::startedThisWeek(1), "1 thing was set to start by itself this week.");
  EXPECT_EQ(Words::startedThisWeek(2), "2 things were set to start by themselves this week.");
  // Text that isn't a date comes back unchanged. The malware list's version depends on this, as
  // its detail mixes a version number with a day.
  EXPECT_EQ(Words::mediumDay("5287"), "5287");
  EXPECT_EQ(Words::mediumDay("2025-01-15"), "Jan 15, 2025");
}

TEST(WordsScreensTest, MacChecksNameTheirStateAndWriteTheListDay) {
  using Kind = SystemCheck::Kind;
  using State = SystemCheck::State;
  // Wraps the real day formatter so that it can be passed as the callback that checkShort expects.
  const auto day = [](std::string_view piece) { return Words::mediumDay(piece); };
  const SystemCheck list{Kind::malwareList, State::on, "5287, 2025-01-15"};
  EXPECT_EQ(Words::check(Kind::malwareList), "Apple's malware list");
  // The full line keeps the detail as it was read, with the day in its raw form. The short form
  // drops "Version" and sends the day through the callback.
  EXPECT_EQ(Words::checkLine(list), "Version 5287, 2025-01-15");
  EXPECT_EQ(Words::checkShort(list, day), "5287, Jan 15, 2025");

  // The line for this kind is built from the detail, not from the state, so off doesn't say "Off".
  // With no detail only the fixed word and its space remain, and the short form is empty.
  const SystemCheck bare{Kind::malwareList, State::off};
  EXPECT_EQ(Words::checkLine(bare), "Version ");
  EXPECT_EQ(Words::checkShort(bare, day), "");

  // Empty pieces are dropped before trimming; only 10-character pieces with "-" reach `day`.
  std::vector<std::string> asked;
  // The pieces arrive as views, so they are copied into strings that stay valid after checkShort
  // has returned.
  const auto recording = [&asked](std::string_view piece) {
    asked.emplace_back(piece);
    return std::string("<day>");
  };
  // Splitting at the commas gives "", "5287 ", "", " 2025-01-15 ", a space with a tab, and "12-4".
  // The two empty pieces go first. Trimming then empties the space and tab, but that piece is
  // kept, which leaves the gap between two commas in the result. "12-4" has a dash but only 4
  // characters, so it is not taken for a day.
  const SystemCheck spaced{Kind::malwareList, State::on, ",5287 ,, 2025-01-15 , \t,12-4"};
  EXPECT_EQ(Words::checkShort(spaced, recording), "5287, <day>, , 12-4");
  EXPECT_EQ(asked, std::vector<std::string>{"2025-01-15"});

  // An unknown state wins over the detail: the version 15.2 is there, yet neither text shows it.
  // The same check with the state on shows it in both.
  const SystemCheck unreadMac{Kind::macOS, State::unknown, "15.2"};
  EXPECT_EQ(Words::checkLine(unreadMac), "Tarvik couldn't read this.");
  EXPECT_EQ(Words::checkShort(unreadMac, day), "Unknown");
  const SystemCheck mac{Kind::macOS, State::on, "15.2"};
  EXPECT_EQ(Words::checkLine(mac), "15.2");
  EXPECT_EQ(Words::checkShort(mac, day), "15.2");

  // With no detail the state itself becomes the text. The full line adds what the state means for
  // the user where that matters, for remote login when it is on and for FileVault when it is off.
  // The short form never adds it.
  EXPECT_EQ(Words::checkLine({Kind::remoteLogin, State::off}), "Off");
  EXPECT_EQ(Words::checkShort({Kind::remoteLogin, State::off}, day), "Off");
  EXPECT_EQ(Words::checkLine({Kind::remoteLogin, State::on}),
            "On. Others can sign in to this Mac over the network.");
  EXPECT_EQ(Words::checkShort({Kind::remoteLogin, State::on}, day), "On");
  EXPECT_EQ(Words::checkLine({Kind::fileVault, State::off}), "Off. Your disk isn't encrypted.");
  EXPECT_EQ(Words::checkLine({Kind::gatekeeper, State::unknown}), "Tarvik couldn't read this.");
}

TEST(WordsScreensTest, FirstRunAndTheTypesItReads) {
  // No value means that this action has no button text here, which a caller must tell apart from
  // an empty label.
  EXPECT_EQ(Words::setupButton(FirstRun::Action::openSystemSettings), std::nullopt);
  EXPECT_EQ(Words::setupButton(FirstRun::Action::openNotificationSettings), Words::openSettings());
  EXPECT_EQ(Words::setupButton(FirstRun::Action::openTarvik), "Open Tarvik");
  EXPECT_EQ(Words::aboutLine("Tarvik", "Vaskel"),
            "Tarvik shows what starts by itself on your Mac and checks files against rules for "
            "known Mac malware. Part of Vaskel.");
  EXPECT_EQ(Words::updateAvailable("2.3"), "Tarvik 2.3 is available.");
  EXPECT_EQ(Words::updateNewest("2.2"), "Tarvik 2.2 is the newest version.");
  EXPECT_EQ(Words::privacyLine("rules.example.org"),
            "Tarvik goes online for three things: to check for a newer version of itself, to "
            "list the family's other apps and to get new malware rules. The rules are a signed "
            "file from rules.example.org. Tarvik sends nothing about your Mac or your files to "
            "get them, and no file ever leaves your Mac.");
  // Names are matched exactly, with their case. "Status" and an empty name give no value and don't
  // fall back to some default area.
  EXPECT_EQ(base::caseNamed<Area>("status"), Area::status);
  EXPECT_EQ(base::caseNamed<Area>("log"), Area::log);
  EXPECT_EQ(base::caseNamed<Area>("Status"), std::nullopt);
  EXPECT_EQ(base::caseNamed<Area>(""), std::nullopt);
  // The areas come back in this fixed order, so moving or adding one has to be matched here.
  EXPECT_EQ(base::allCases<Area>(), (std::array{Area::status, Area::scan, Area::startup,
                                                Area::access, Area::held, Area::log}));
  using A = FirstRun::Action;
  // Pins each action to its number, from next at 0 to openNotificationSettings at 9. An action put
  // in the middle shifts those after it and fails the loop below. One added at the end isn't
  // noticed, because the loop covers only what this array lists.
  const std::array order{A::next,
                         A::back,
                         A::notNow,
                         A::continueOn,
                         A::runQuickScan,
                         A::openTarvik,
                         A::quitAndReopen,
                         A::openSystemSettings,
                         A::allowNotifications,
                         A::openNotificationSettings};
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(order[i]), i);
}

}  // namespace
}  // namespace tarvik
