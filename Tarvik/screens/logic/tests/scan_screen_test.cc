// The scan area's page switch, start choices, result notes, rounds, hold bar, hit entries and
// held-done texts.

#include "Tarvik/screens/logic/scan_screen.h"

#include <gtest/gtest.h>

#include "Tarvik/screens/logic/scan_findings.h"
#include "Tarvik/screens/logic/scan_rounds.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using rimvale::ItemPath;

// Checks what the scan area shows from the start choices to the held-done texts, with reports and
// progress filled in by hand instead of by a scan. scanPage picks the page from the phase and a
// few facts. The rounds functions take RoundsFacts, which points to either a running progress or
// an ended report, so those objects and the areas must outlive it. The hold bar, hit entries and
// skipped texts cover what follows once there are findings.
FileFinding findingAt(const std::string& path, std::vector<RuleHit> hits = {}) {
  return FileFinding{.path = ItemPath(path), .hits = std::move(hits), .bytes = 1, .partial = false};
}

// The two numbers are independent: findings aren't counted towards a place, and each place has its
// one file read. What matters to scanPage is how many areas the report has.
ScanReport reportWith(std::size_t findings, std::size_t areas) {
  ScanReport report;
  for (std::size_t i = 0; i < findings; ++i)
    report.findings.push_back(findingAt("/Users/u/f" + std::to_string(i)));
  report.areas.assign(areas, ScanReport::AreaCount{.walked = 1, .toRead = 1, .read = 1});
  return report;
}

ScanPhase done(ScanReport report) { return ScanPhase{ScanPhase::Done{std::move(report)}}; }

ScanArea downloads() {
  return ScanArea{.kind = ScanArea::Kind::downloads, .folders = {ItemPath("/Users/u/Downloads")}};
}
ScanArea desktop() {
  return ScanArea{.kind = ScanArea::Kind::desktop, .folders = {ItemPath("/Users/u/Desktop")}};
}

TEST(ScanPageTest, FirstMatchWins) {
  // Has findings and a matching number of places, so the case below shows that missing rules win
  // over both.
  ScanReport noRules = reportWith(2, 2);
  noRules.noRules = true;
  const ScanPhase running{ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}};
  const struct {
    ScanPhase phase;
    // An ended scan stays on the rounds while the report has as many areas as scanAreas and that
    // number isn't 0. With 2 against 3, or 0 against 0, it goes straight to findings or clean, and
    // reviewing also leads to the findings. Something held from the scan gives heldDone even when
    // the places match, but not while findings remain.
    ScanPageFacts facts;
    ScanPage page;
  } cases[] = {
      {ScanPhase{ScanPhase::Idle{}}, {}, ScanPage::start},
      {running, {.scanAreas = 2}, ScanPage::rounds},
      {done(noRules), {.scanAreas = 2}, ScanPage::noRules},
      {done(reportWith(2, 2)), {.scanAreas = 2}, ScanPage::rounds},
      {done(reportWith(0, 2)), {.scanAreas = 2}, ScanPage::rounds},
      {done(reportWith(2, 2)), {.scanAreas = 2, .reviewing = true}, ScanPage::findings},
      {done(reportWith(2, 2)), {.scanAreas = 3}, ScanPage::findings},
      {done(reportWith(2, 0)), {.scanAreas = 0}, ScanPage::findings},
      {done(reportWith(0, 0)), {.scanAreas = 0}, ScanPage::clean},
      {done(reportWith(0, 2)), {.scanAreas = 2, .heldFromScan = true}, ScanPage::heldDone},
      {done(reportWith(1, 0)), {.heldFromScan = true}, ScanPage::findings},
  };
  for (const auto& test : cases) EXPECT_EQ(scanPage(test.phase, test.facts), test.page);
}

TEST(StartChoicesTest, AnOfferedFolderComesFirstAndTakesTheProminence) {
  const auto offered = startChoices(ItemPath("/Users/u/Projects/Thing"));
  ASSERT_EQ(offered.size(), 4u);
  EXPECT_EQ(offered[0].run, StartChoice::Run::offered);
  // The title takes the last part of the path; the line below it gives the path in full.
  EXPECT_EQ(offered[0].title, "Check Thing");
  EXPECT_EQ(offered[0].line,
            "Another app asked Tarvik to check /Users/u/Projects/Thing. Nothing starts until you "
            "choose it.");
  EXPECT_STREQ(offered[0].symbol, "folder.badge.questionmark");
  EXPECT_TRUE(offered[0].prominent);
  // Just one choice may be prominent, so the usual first one gives way to the offer.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(offered[i].prominent);

  const auto plain = startChoices(std::nullopt);
  ASSERT_EQ(plain.size(), 3u);
  const char* symbols[] = {"bolt", "internaldrive", "folder"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(plain[i].symbol, symbols[i]);
    // Without an offer the first choice is prominent again.
    EXPECT_EQ(plain[i].prominent, i == 0);
  }
}

TEST(StartChoicesTest, AnOfferedPathCannotDisguiseItself) {
  const auto choices = startChoices(ItemPath("/Users/u/evil\u202Etxt.app\nline"));
  // The text direction override and the newline are both written out as codes, so an offered path
  // can neither reorder nor break the text.
  EXPECT_EQ(choices[0].title, "Check evil\\u202Etxt.app\\nline");
  EXPECT_NE(choices[0].line.find("/Users/u/evil\\u202Etxt.app\\nline."), std::string::npos);
}

TEST(ResultNotesTest, StoppedBeforeUnreadable) {
  ScanReport report;
  EXPECT_TRUE(resultNotes(report).empty());
  report.stopped = true;
  report.unreadable = 2;
  const auto notes = resultNotes(report);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].text, "Stopped. What was checked before you stopped is below.");
  // Stopping is told in the stronger colour and unread files in the weaker one, which is also how
  // resultLines splits the notes.
  EXPECT_FALSE(notes[0].tertiary);
  EXPECT_EQ(notes[1].text, "2 files couldn't be read, or are only in iCloud and were left there.");
  EXPECT_TRUE(notes[1].tertiary);
}

TEST(ResultNotesTest, EachLineHoldsAllItsNotesInOrder) {
  // The expected texts come from Words, so this test pins order and joining, not wording.
  const std::string stopped = Words::stopped();
  const std::string unreadable = Words::unreadable(2);
  const std::string leftOut = Words::leftOut();
  const struct {
    bool stopped;
    std::int64_t unreadable;
    std::int64_t leftOut;
    // The first text is the secondary line, the second the tertiary one. Notes on the same line
    // are joined by one space, unread files before those left out, and a line without notes is
    // empty.
    ResultLines lines;
  } cases[] = {
      {false, 0, 0, {"", ""}},
      {true, 0, 0, {stopped, ""}},
      {false, 2, 0, {"", unreadable}},
      {false, 0, 1, {"", leftOut}},
      {false, 2, 1, {"", unreadable + " " + leftOut}},
      {true, 2, 1, {stopped, unreadable + " " + leftOut}},
  };
  // The names bind by position, so they must follow the order of the struct's fields.
  for (const auto& [isStopped, unread, left, lines] : cases) {
    ScanReport report;
    report.stopped = isStopped;
    report.unreadable = unread;
    report.leftOut = left;
    const ResultLines shown = resultLines(report);
    EXPECT_EQ(shown.secondary, lines.secondary) << isStopped << unread << left;
    EXPECT_EQ(shown.tertiary, lines.tertiary) << isStopped << unread << left;
  }
}

TEST(RoundsTest, TitleByState) {
  const std::vector<ScanArea> areas{downloads(), desktop()};
  // After the walking flag and the current place come the counts for each place: files read, files
  // to read and files walked, then optionally files found.
  const ScanProgress walking(true, std::nullopt, {0, 0}, {0, 0}, {0, 0});
  const ScanProgress reading(false, 0, {1, 0}, {5, 5}, {5, 5});
  // Place 7 of two has no name to show, so the title falls back to the walking text instead of
  // reading past the end of the areas.
  const ScanProgress beyond(false, 7, {1, 0}, {5, 5}, {5, 5});
  const ScanReport found = reportWith(3, 2);
  const ScanReport clean = reportWith(0, 2);
  EXPECT_EQ(roundsTitle({.progress = &walking, .areas = &areas}), "Finding the files to check");
  EXPECT_EQ(roundsTitle({.progress = &reading, .areas = &areas}), "Checking Downloads");
  EXPECT_EQ(roundsTitle({.progress = &beyond, .areas = &areas}), "Finding the files to check");
  EXPECT_EQ(roundsTitle({.report = &found, .areas = &areas}), "3 files match a rule");
  EXPECT_EQ(roundsTitle({.report = &clean, .areas = &areas}),
            "Nothing found in what Tarvik checked");
  ScanReport partly = clean;
  // One folder that couldn't be opened is enough to weaken the clean title, which then counts the
  // places affected.
  partly.areas[1].unopened = 1;
  EXPECT_EQ(roundsTitle({.report = &partly, .areas = &areas}),
            "Nothing found in what Tarvik could read (1 place wasn't read in full)");
  // Findings win over the part that wasn't read: the title gives their number and leaves the
  // unread place to its own row.
  partly.findings = found.findings;
  EXPECT_EQ(roundsTitle({.report = &partly, .areas = &areas}), "3 files match a rule");
}

TEST(RoundsTest, APlaceReadInPartIsNeverChecked) {
  const std::vector<ScanArea> areas{downloads(), desktop(), downloads(), desktop()};
  // Places 0 to 2 read through: 0 with folders not opened, 1 with a file not read, 2 with both;
  // place 3 is being read, its refused folder told already.
  ScanProgress progress(false, 3, {0, 3, 2, 1}, {0, 3, 2, 4}, {0, 3, 2, 4});
  // Kept for each place, like the counts above. Unread's three numbers are files, folders not
  // opened and files not read, so place 2 gives 2, 1, 1.
  progress.unopenedIn = {2, 0, 1, 1};
  progress.unreadIn = {0, 1, 1, 0};
  ScanReport report;
  report.areas = {{.walked = 0, .unopened = 2},
                  {.walked = 3, .toRead = 3, .read = 3, .unreadable = 1},
                  {.walked = 2, .toRead = 2, .read = 2, .unopened = 1, .unreadable = 1},
                  {.walked = 4, .toRead = 4, .read = 4, .unopened = 1}};
  const struct {
    std::size_t place;
    PlaceState running;
    // Place 3 is the one that differs: while it is being read it shows 1 of 4, and its refused
    // folder counts once the scan has ended.
    PlaceState ended;
  } cases[]{
      {0, {PlaceState::Unread{0, 2, 0}}, {PlaceState::Unread{0, 2, 0}}},
      {1, {PlaceState::Unread{3, 0, 1}}, {PlaceState::Unread{3, 0, 1}}},
      {2, {PlaceState::Unread{2, 1, 1}}, {PlaceState::Unread{2, 1, 1}}},
      {3, {PlaceState::Working{1, 4}}, {PlaceState::Unread{4, 1, 0}}},
  };
  // A finished place must read the same from the progress as from the report, or its row would
  // change when the scan ends.
  for (const auto& [place, running, ended] : cases) {
    EXPECT_EQ(placeState({.progress = &progress, .areas = &areas}, place), running) << place;
    EXPECT_EQ(placeState({.report = &report, .areas = &areas}, place), ended) << place;
  }
}

TEST(RoundsTest, PlaceStatesWhileRunning) {
  const std::vector<ScanArea> areas{downloads(), desktop(), downloads()};
  // Place 0 read whole with 2 found, place 1 being read, place 2 not begun; place 3 unknown.
  const ScanProgress progress(false, 1, {4, 2, 0}, {4, 9, 3}, {6, 12, 3}, {{2, 0, 0}});
  const RoundsFacts facts{.progress = &progress, .areas = &areas};
  // The reader has moved on to place 1, so place 0 is done and shows its 2 finds.
  EXPECT_EQ(placeState(facts, 0), PlaceState{PlaceState::Found{2}});
  EXPECT_EQ(placeState(facts, 1), (PlaceState{PlaceState::Working{2, 9}}));
  EXPECT_EQ(placeState(facts, 2), PlaceState{PlaceState::Waiting{}});
  // An index past the end of the areas gives Waiting.
  EXPECT_EQ(placeState(facts, 3), PlaceState{PlaceState::Waiting{}});

  // Place 0 had 7 files walked and none that needed reading. It still counts as checked, with the
  // 7 walked and not the 0 read.
  const ScanProgress nothingToRead(false, 1, {0, 0}, {0, 5}, {7, 5});
  EXPECT_EQ(placeState({.progress = &nothingToRead, .areas = &areas}, 0),
            PlaceState{PlaceState::Checked{7}});
  // During the walk no place has been read yet, so even one with 4 files walked is still waiting.
  const ScanProgress walking(true, std::nullopt, {0}, {0}, {4});
  EXPECT_EQ(placeState({.progress = &walking, .areas = &areas}, 0),
            PlaceState{PlaceState::Waiting{}});
  // An area index the per-place counts do not reach.
  const ScanProgress shortCounts(false, 2, {1}, {1}, {1});
  EXPECT_EQ(placeState({.progress = &shortCounts, .areas = &areas}, 2),
            PlaceState{PlaceState::Waiting{}});
  // With neither a progress nor a report, a place is waiting.
  EXPECT_EQ(placeState({.areas = &areas}, 0), PlaceState{PlaceState::Waiting{}});
}

TEST(RoundsTest, PlaceStatesOfAStoppedReport) {
  const std::vector<ScanArea> areas{downloads(), desktop(), downloads()};
  ScanReport report;
  report.findings = {findingAt("/Users/u/Downloads/a")};
  report.stopped = true;
  // After a stop the read count decides: 5 of 5 is complete and shows its find, 2 of 5 was cut off
  // and shows Stopped, and 0 of 5 was never begun and stays Waiting.
  report.areas = {{.walked = 5, .toRead = 5, .read = 5, .found = 1},
                  {.walked = 5, .toRead = 5, .read = 2, .found = 0},
                  {.walked = 5, .toRead = 5, .read = 0, .found = 0}};
  const RoundsFacts facts{.report = &report, .areas = &areas};
  EXPECT_EQ(placeState(facts, 0), PlaceState{PlaceState::Found{1}});
  EXPECT_EQ(placeState(facts, 1), PlaceState{PlaceState::Stopped{}});
  EXPECT_EQ(placeState(facts, 2), PlaceState{PlaceState::Waiting{}});
  EXPECT_EQ(placeState(facts, 9), PlaceState{PlaceState::Waiting{}});
  // A stopped scan that found something still offers the review.
  EXPECT_EQ(roundsButtons(facts), RoundsButtons::scanAgainAndReview);
}

TEST(RoundsTest, ProgressLineAndButtons) {
  // The line adds up the places: 123 + 0 read of 500 + 67 to read gives 123 of 567.
  const ScanProgress reading(false, 0, {123, 0}, {500, 67}, {500, 67});
  const auto line = progressLine(reading, true);
  EXPECT_TRUE(line.rolling);
  EXPECT_EQ(line.read, 123);
  EXPECT_EQ(line.text, "123 of 567 files read so far. Your files never leave your Mac.");
  EXPECT_EQ(line.gentleNote, "On battery, so Tarvik checks 1 file at a time.");
  // While walking there is no total yet, so the line leaves out the numbers and doesn't roll.
  const auto walking = progressLine(ScanProgress(true, std::nullopt, {}, {}, {}), false);
  EXPECT_FALSE(walking.rolling);
  EXPECT_EQ(walking.text, "Your files never leave your Mac.");
  EXPECT_EQ(walking.gentleNote, std::nullopt);

  const ScanReport clean = reportWith(0, 1);
  // A running scan offers Stop; an ended one without findings has nothing to review and offers new
  // scans instead.
  EXPECT_EQ(roundsButtons({.progress = &reading}), RoundsButtons::stop);
  EXPECT_EQ(roundsButtons({.report = &clean}), RoundsButtons::newScanAndScanAgain);
  EXPECT_EQ(reviewPlaceLabel(downloads()), "Review Downloads");
}

TEST(HoldBarTest, SaysHowManyOfTheFindingsAreTicked) {
  const HoldBar full = holdBar(3, 3, false);
  EXPECT_EQ(full.line, "3 of 3 ticked. Hold moves them and deletes nothing.");
  EXPECT_EQ(full.title, "Hold 3 Items");
  EXPECT_TRUE(full.enabled);
  // The third argument turns Hold off even though items are ticked.
  EXPECT_FALSE(holdBar(3, 3, true).enabled);
  const HoldBar none = holdBar(0, 3, false);
  EXPECT_EQ(none.line, "0 of 3 ticked. Hold moves them and deletes nothing.");
  // With nothing ticked the title drops its number and the button is off.
  EXPECT_EQ(none.title, "Hold");
  EXPECT_FALSE(none.enabled);
  EXPECT_EQ(full.help, std::nullopt);
}

// On a read-only Mac nothing can be held: Hold is unavailable ahead, and says why.
TEST(HoldBarTest, AReadOnlyMacMakesHoldUnavailableWithTheReason) {
  const HoldBar bar = holdBar(3, 3, false, true);
  EXPECT_FALSE(bar.enabled);
  EXPECT_EQ(bar.help, "This Mac's disk is read-only, so nothing on it can be held.");
  // The title keeps its number on a read-only disk; the help carries the reason.
  EXPECT_EQ(bar.title, "Hold 3 Items");
  // The bar's help and holdUnavailable must give the same sentence.
  EXPECT_EQ(holdUnavailable(true), bar.help);
  EXPECT_EQ(holdUnavailable(false), std::nullopt);
}

TEST(HoldBarTest, BackOnlyWhenThePlacesMatch) {
  // The same rule as for the rounds page: the report's areas must equal the places and not be 0,
  // so 7 against 8 and 0 against 0 offer no way back.
  EXPECT_TRUE(showsBackToPlaces(reportWith(1, 8), 8));
  EXPECT_FALSE(showsBackToPlaces(reportWith(1, 7), 8));
  EXPECT_FALSE(showsBackToPlaces(reportWith(1, 0), 0));
}

TEST(HitEntriesTest, NumbersFamiliesAndSourceLines) {
  RulePack pack{};
  // A hit finds its source here by name. The second hit below names a source that isn't in the
  // pack, so it gets no source line.
  pack.sources = {{.name = "elastic", .licence = "Elastic License 2.0", .url = "", .rules = 3}};
  const FileFinding finding = findingAt(
      "/Users/u/x",
      {RuleHit{
           .rule = "MacOS_Trojan_X", .family = "Trojan X", .author = "J. Doe", .source = "elastic"},
       RuleHit{.rule = "Other\nRule", .source = "unknown"}});
  const auto entries = hitEntries(finding, &pack);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].number, "1");
  EXPECT_EQ(entries[0].reason, "It matches a rule for known Mac malware.");
  EXPECT_EQ(entries[0].family, "Trojan X");
  EXPECT_EQ(entries[0].rule, "MacOS_Trojan_X");
  EXPECT_EQ(entries[0].sourceLine, "From the Elastic rules (Elastic License 2.0), J. Doe");
  EXPECT_EQ(entries[1].number, "2");
  // A hit without a family falls back to its rule's name, with the newline written out.
  EXPECT_EQ(entries[1].family, "Rule Other\\nRule");
  EXPECT_EQ(entries[1].sourceLine, std::nullopt);
  // The pack may be null: the entries are still made, without source lines.
  EXPECT_EQ(hitEntries(finding, nullptr)[0].sourceLine, std::nullopt);
  // Without an author the line ends after the licence, with no trailing comma.
  EXPECT_EQ(hitSourceLine(RuleHit{.rule = "r", .source = "elastic"}, &pack),
            "From the Elastic rules (Elastic License 2.0)");
  EXPECT_EQ(hitSourceLine(RuleHit{.rule = "r"}, &pack), std::nullopt);
}

TEST(HeldDoneTextsTest, CountRoundsHalfAwayAndNamesAreEscaped) {
  // 2.5 gives 3, where rounding halves to even would give 2.
  EXPECT_EQ(heldCountText(2.5), "3 held");
  EXPECT_EQ(heldCountText(2.4), "2 held");
  EXPECT_EQ(heldCountText(0), "0 held");
  HoldResult result;
  result.skipped = {{ItemPath("/Users/u/a\nb.sh"), HoldSkip::refused},
                    {ItemPath("/Users/u/c.sh"), HoldSkip::missing}};
  const auto items = heldSkipped(result, HelperState::off);
  ASSERT_EQ(items.size(), 2u);
  // The name is the last part of the path, not the whole path.
  EXPECT_EQ(items[0].name, "a\\nb.sh");
  EXPECT_EQ(items[0].reason, Words::skip(HoldSkip::refused, HelperState::off));
  // Items are separated by a real newline and none follows the last. A newline inside a name is
  // already written out, so it can't look like the start of another item.
  EXPECT_EQ(crandle::ui::skippedText(items),
            "a\\nb.sh: " + Words::skip(HoldSkip::refused, HelperState::off) +
                "\nc.sh: " + Words::skip(HoldSkip::missing, HelperState::off));
}

}  // namespace
}  // namespace tarvik::screens
