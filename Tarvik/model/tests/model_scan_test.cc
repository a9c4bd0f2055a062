// Scan runs on recording sources: the progress throttle on the virtual clock, the completion
// with its findings, log line and last scan, chosen folders, and the last scan's file.

#include <gtest/gtest.h>

#include "RimvaleCore/files/memory_file_system.h"
#include "Tarvik/model/last_scan_file.h"
#include "Tarvik/model/progress_throttle.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using Place = ScanReport::Place;

// Holds every piece of work until the test lets it run.
class HeldWork final : public Workers {
 public:
  // Queues the work instead of running it, so a scan given to it stays in its running phase and
  // the test can play the progress reports by hand.
  void run(std::function<void()> work) override { held.push_back(std::move(work)); }
  std::vector<std::function<void()>> held;
};

// A report of the reading stage. The last two pairs are fixed, so two such reports differ only in
// area and in count: reading(0, 5) and reading(0, 6) are the same but for one step of reading.
ScanProgress reading(std::int64_t area, std::int64_t read) {
  return ScanProgress(false, area, {read, 0}, {10, 10}, {10, 10});
}

// A report of the stage before reading, which has no area yet. Coming after a reading report it
// counts as a step back.
ScanProgress walking() { return ScanProgress(true, std::nullopt, {0, 0}, {0, 0}, {0, 0}); }

// Findings differ by path alone. The size is part of what makes one version of a file, which the
// ignore test further down uses by changing it.
FileFinding findingAt(const std::string& path) {
  return FileFinding{.path = ItemPath(path), .hits = {}, .bytes = 10, .partial = false};
}

// The scan is replaced by one that hands back the report field as it stands when the scan runs. A
// test therefore fills in the report, starts a scan, drains the loop so that the completion
// arrives, and then looks at the model and at what the fixture's app files and system calls
// recorded.
class ModelScanTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  ModelScanTest() {
    // With this root the quick scan's first place is /mac/Users/fixture/Downloads, so findings
    // must lie below /mac/Users/fixture to be counted in a place.
    sources.roots = rimvale::Roots::fixture(ItemPath("/mac"));
    sources.scan = [this](const std::vector<Sources::Paths>& areas, ScanStop&,
                          const std::function<void(const ScanProgress&)>&) {
      // Each run overwrites this, so it holds the areas of the latest scan that did its work.
      scanned = areas;
      return report;
    };
  }

  // Null in any phase but the running one. The pointer leads into the phase the model holds now,
  // so the tests ask for it again after each report instead of keeping it.
  const ScanProgress* shown(const TarvikModel& model) const {
    const auto* running = std::get_if<ScanPhase::Running>(&model.scanPhase->value);
    return running ? &running->progress : nullptr;
  }

  // Read at the time of the scan, so changing it between two runs on one model gives the second
  // run another outcome.
  ScanReport report;
  std::vector<Sources::Paths> scanned;
};

// The shown report counts as published at 0 and the last argument is the present time, so each
// case gives the age of what is on screen directly.
TEST(ProgressThrottleTest, DropsBackwardsReportsAndParksOnlyWithinTheGapOfOneStage) {
  const ScanProgress shown = reading(0, 5);
  struct Case {
    ScanProgress next;
    double now;
    ProgressStep step;
  };
  // Walking and count 4 are steps back from count 5 and are dropped even a full second later.
  // Count 6 parks at 0.15 but publishes at 0.2, so the end of the gap belongs to publishing. Area
  // 1 publishes after 0.01, since the gap binds reports of one area only.
  const Case cases[] = {
      {walking(), 1.0, ProgressStep::drop},         {reading(0, 4), 1.0, ProgressStep::drop},
      {reading(0, 6), 0.15, ProgressStep::park},    {reading(0, 6), 0.2, ProgressStep::publish},
      {reading(1, 6), 0.01, ProgressStep::publish},
  };
  for (const Case& test : cases) EXPECT_EQ(progressStep(shown, test.next, 0, test.now), test.step);
  EXPECT_EQ(progressStep(walking(), reading(0, 0), 0, 0.01), ProgressStep::publish)
      << "reading begins";
}

TEST_F(ModelScanTest, ProgressReachesTheScreenAtMostEveryFifthOfASecond) {
  // Declared before the model that works with it, so the queue is still there when the test lets
  // go of the model.
  HeldWork held;
  const auto model = TarvikModel::make(testing::testContext(), sources, {}, system.calls(), loop,
                                       held, {.app = app, .computer = computer});
  // The scan has to be started first, because progress is shown inside the running phase. Two
  // folders stand behind the areas 0 and 1 that the reports below name.
  model->startScan(ScanPlan(ScanPlan::Folders{{ItemPath("/a"), ItemPath("/b")}}), false);
  model->publishProgress(reading(0, 1));
  EXPECT_EQ(*shown(*model), reading(0, 1));

  // The clock is at 0.05, inside the gap that the first report opened at 0. Count 2 is parked and
  // one timer is set to show it later.
  loop.advance(0.05);
  model->publishProgress(reading(0, 2));
  EXPECT_EQ(*shown(*model), reading(0, 1));
  EXPECT_EQ(loop.pendingTimers(), 1u);
  // At 0.1 the newer count 3 takes the place of the parked count 2, and the timer already set
  // serves it.
  loop.advance(0.05);
  model->publishProgress(reading(0, 3));
  EXPECT_EQ(loop.pendingTimers(), 1u) << "no second timer";
  EXPECT_EQ(*shown(*model), reading(0, 1));

  // This reaches 0.2, where the timer fires and shows what was parked last. Count 2 is skipped and
  // does not appear on screen.
  loop.advance(0.1);
  // Comparing doubles exactly works here, because 0.05 + 0.05 and 0.1 + 0.1 only double a number,
  // which binary floating point does without rounding.
  EXPECT_EQ(loop.uptime(), 0.2);
  EXPECT_EQ(*shown(*model), reading(0, 3));
  // Only 0.01 has passed since count 3 was shown, so a report of the same area would have to wait
  // here.
  loop.advance(0.01);
  model->publishProgress(reading(1, 3));
  EXPECT_EQ(*shown(*model), reading(1, 3)) << "a new area shows at once";
  // Both reports are behind reading(1, 3): the first goes back a stage, the second goes back from
  // count 3 to 2. Neither may replace what is shown.
  model->publishProgress(walking());
  model->publishProgress(reading(1, 2));
  EXPECT_EQ(*shown(*model), reading(1, 3));
}

TEST_F(ModelScanTest, AFinishedQuickRunShowsWhatIsNotIgnoredAndKeepsTheLastScan) {
  report.checked = 40;
  report.findings = {findingAt("/mac/Users/fixture/Downloads/a"),
                     findingAt("/mac/Users/fixture/Downloads/b"),
                     findingAt("/mac/Users/fixture/Desktop/c")};
  // The quick plan has five places, and the report carries one count for each, paired by index.
  // The counts stay at zero here because the findings decide what the places say.
  report.areas.resize(5);
  // Written before the model is made, so the model starts with the second finding already ignored.
  // The key is taken from the finding itself, so it matches whatever form such keys have.
  app->files["settings.json"] = R"({"ignored":{")" + report.findings[1].ignoreKey() + R"(":"b"}})";
  const auto model = make();
  model->startScan(ScanPlan::quick(), false);
  EXPECT_EQ(*model->area, Area::scan);
  // The scan has already done its work at this point, but its result still waits in the loop.
  EXPECT_EQ(scanned.size(), 5u);
  EXPECT_EQ(scanned[0], Sources::Paths{ItemPath("/mac/Users/fixture/Downloads")});
  // A start while the first run is not completed is ignored. The log below has a single line,
  // titled Quick Scan and not after this full plan.
  model->startScan(ScanPlan::full(), false);
  loop.runUntilIdle();

  const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  ASSERT_TRUE(done);
  ASSERT_EQ(done->report.findings.size(), 2u);
  // What is left after the ignore starts out ticked, by path. The ignored file must not be among
  // the ticks, since it has no row where it could be unticked.
  EXPECT_EQ(*model->ticked, (std::set<std::string>{"/mac/Users/fixture/Downloads/a",
                                                   "/mac/Users/fixture/Desktop/c"}));
  EXPECT_EQ(system.announced, std::vector<std::string>{"2 files match a rule"});
  ASSERT_EQ(model->log->size(), 1u);
  EXPECT_EQ(model->log->front().kind, LogEntry::Kind::scanned);
  EXPECT_EQ(model->log->front().title, "Quick Scan");
  // The count of the log line is the number of files checked, 40, and not the number of findings.
  EXPECT_EQ(model->log->front().count, 40);
  EXPECT_EQ(model->scanStop, nullptr);
  ASSERT_TRUE(*model->lastScan);
  EXPECT_EQ((*model->lastScan)->matched, 2);
  // Downloads held two findings, but one is ignored, so it counts 1. Desktop, the second place,
  // keeps its own one: together they give the 2 matched above.
  EXPECT_EQ((*model->lastScan)->places[0], Place::found(1));
  EXPECT_EQ((*model->lastScan)->places[1], Place::found(1));
  // The run was started by hand, so even with findings no notification is posted. The scheduled
  // run further down does post one.
  EXPECT_TRUE(system.notified.empty());

  // Reading the saved file back with the same roots must give an equal summary, so a field lost in
  // writing or reading shows here.
  const auto restored = restoredLastScan(app->files["last-scan.json"], sources.roots);
  EXPECT_EQ(restored, *model->lastScan);
  // Nothing was selected by hand, so the first finding stands in as the selection.
  EXPECT_EQ(model->selectedFinding()->path, report.findings[0].path);
  // The argument 1 leads to the Desktop file, which is third in the raw report but second in the
  // list without the ignored file.
  model->reviewFindings(1);
  EXPECT_TRUE(*model->reviewing);
  EXPECT_EQ(model->selectedFinding()->path, report.findings[2].path);
}

// The last scan sums up the run as it completed: an ignore since then leaves it, on screen and
// in the file, until the next run completes.
TEST_F(ModelScanTest, AnIgnoreSinceTheRunLeavesTheLastScanAsTheRunEnded) {
  const FileFinding a = findingAt("/mac/Users/fixture/Downloads/a");
  const FileFinding c = findingAt("/mac/Users/fixture/Desktop/c");
  report.findings = {a, c};
  report.areas.resize(5);
  // A count of its own for the second place, so that the last check can tell a number taken from
  // this report from a plain zero.
  report.areas[1].walked = 9;
  const auto model = make();
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  // Copied out of the model, since the next completed run replaces the value there.
  const LastScan completed = **model->lastScan;
  ASSERT_EQ(completed.places[1], Place::found(1));
  const std::string saved = app->files["last-scan.json"];

  // This changes the report on screen and the stored ignores, but the summary belongs to the run
  // and stays at two findings.
  model->ignoreFinding(c.ignoreKey(), c.path.name());
  const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->report.findings, std::vector<FileFinding>{a});
  EXPECT_EQ(**model->lastScan, completed);
  EXPECT_EQ(app->files["last-scan.json"], saved);

  // The report still holds both findings, so it is the completion that filters the ignored one
  // out. The second place then has no finding left and falls back to its 9 checked files.
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  EXPECT_EQ((*model->lastScan)->matched, 1) << "the next run counts without the ignored file";
  EXPECT_EQ((*model->lastScan)->places[1], Place::checked(9));
}

// An ignore takes out its own finding and its row, whether the report is in path order, as a
// scan gives it, or not; another version of the same file stays.
TEST_F(ModelScanTest, AnIgnoreTakesOutItsFindingInAnyOrder) {
  const FileFinding a = findingAt("/mac/a");
  const FileFinding b = findingAt("/mac/b");
  const FileFinding c = findingAt("/mac/c");
  // The path of the second finding with 11 bytes instead of 10, which gives another ignore key.
  // Ignoring it must leave all three findings, as the last case says.
  FileFinding grown = b;
  grown.bytes = 11;
  struct Case {
    std::vector<FileFinding> listed;
    FileFinding ignored;
    std::vector<FileFinding> left;
  };
  // The first row takes the first, middle and last of a sorted list, the second row does the same
  // to unsorted ones. A search that trusts path order would fail there: a lower bound for a in c,
  // a, b ends at c.
  const Case cases[] = {
      {{a, b, c}, a, {b, c}},        {{a, b, c}, b, {a, c}}, {{a, b, c}, c, {a, b}},
      {{c, a, b}, a, {c, b}},        {{b, c, a}, a, {b, c}}, {{c, a, b}, b, {c, a}},
      {{a, b, c}, grown, {a, b, c}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.ignored.ignoreKey() + " among " + std::to_string(test.listed.size()));
    // The ignore of the case before was saved here. Left in place, the next model would start with
    // it and filter a finding before the ignore under test.
    app->files.erase("settings.json");
    report.findings = test.listed;
    const auto model = make();
    model->startScan(ScanPlan::quick(), false);
    loop.runUntilIdle();
    model->ignoreFinding(test.ignored.ignoreKey(), test.ignored.path.name());
    const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->report.findings, test.left);
    // The rows are kept apart from the report, so both have to lose the same finding and stay in
    // the same order.
    EXPECT_EQ(model->findingRows->rows(), findingIds(test.left));
  }
}

TEST_F(ModelScanTest, AScheduledRunThatFoundNothingSaysSoAndPostsNothing) {
  const auto model = make();
  model->startScan(ScanPlan::quick(), true);
  EXPECT_EQ(*model->area, Area::status) << "a scheduled run leaves the window alone";
  loop.runUntilIdle();
  EXPECT_EQ(system.announced, std::vector<std::string>{"Nothing found in what Tarvik checked"});
  EXPECT_EQ(model->settings->lastScheduled, *now);
  EXPECT_TRUE(system.notified.empty());

  report.findings = {findingAt("/mac/x")};
  // A stopped run can still have found something. The finding is notified, but the run does not
  // count as the scheduled one being done.
  report.stopped = true;
  *now = now->addingSeconds(60);
  model->startScan(ScanPlan::quick(), true);
  loop.runUntilIdle();
  // The clock moved on by 60 seconds, so the time kept is that of the first scheduled run, 60
  // seconds back.
  EXPECT_EQ(model->settings->lastScheduled, now->addingSeconds(-60)) << "a stopped run";
  ASSERT_EQ(system.notified.size(), 1u);
  EXPECT_EQ(system.notified[0].id, "scan");
}

TEST_F(ModelScanTest, ARunWithoutRulesIsNeitherTheLastScanNorAScheduledRunDone) {
  const auto model = make();
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  // An ordinary run first, so there is a summary, a log line and a file that the runs without
  // rules could wrongly replace.
  const LastScan before = **model->lastScan;
  const std::size_t logged = model->log->size();
  // Reading with at throws when the file is missing, while the index operator would add an empty
  // entry and let two empty texts compare as equal.
  const std::string saved = app->files.at("last-scan.json");
  const auto scheduledBefore = model->settings->lastScheduled;

  // The clock also moves, so that a summary or schedule time written by mistake would differ from
  // the one kept.
  report = ScanReport{.noRules = true};
  *now = now->addingSeconds(60);
  // One model takes both runs in turn, so the second also shows that a run without rules does not
  // block the next start.
  for (const bool scheduled : {false, true}) {
    model->startScan(ScanPlan::quick(), scheduled);
    loop.runUntilIdle();
    const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
    ASSERT_TRUE(done) << scheduled;
    EXPECT_TRUE(done->report.noRules) << scheduled;
    EXPECT_EQ(**model->lastScan, before) << scheduled;
    EXPECT_EQ(app->files.at("last-scan.json"), saved) << scheduled;
    EXPECT_EQ(model->log->size(), logged) << scheduled;
    EXPECT_EQ(model->settings->lastScheduled, scheduledBefore) << scheduled;
    EXPECT_FALSE(model->scanStop) << scheduled;
  }
}

TEST_F(ModelScanTest, ChosenFoldersAreScannedAsOnePlanAndNeverReplaceTheFile) {
  const auto model = make();
  // The recorded answer of the file dialog is still empty, which is what a cancelled dialog gives:
  // it was asked once and no scan starts.
  model->pickFoldersAndScan();
  ASSERT_EQ(system.asked.size(), 1u);
  // Compared as a whole, so a changed flag or wording of the dialog fails here.
  EXPECT_EQ(
      system.asked[0],
      (crandle::ui::OpenAsk{
          .folders = true,
          .types = {},
          .multiple = true,
          .start = std::nullopt,
          .message = "Any folder or disk you choose. You can also drop a folder on this window.",
          .prompt = "Check",
          .canCreateFolders = false}));
  EXPECT_TRUE(std::holds_alternative<ScanPhase::Idle>(model->scanPhase->value)) << "cancelled";

  system.chosen = {.items = {ItemPath("/mac/a"), ItemPath("/mac/b")}};
  model->pickFoldersAndScan();
  loop.runUntilIdle();
  EXPECT_EQ(model->lastPlan->title(), "a, b");
  EXPECT_EQ(model->log->front().title, "a, b");
  // The run is the last scan for as long as this model lives, but it leaves no file, so there is
  // nothing of it to restore later.
  EXPECT_TRUE(*model->lastScan);
  EXPECT_FALSE(app->files.contains("last-scan.json"));
  EXPECT_FALSE(*model->message);
}

TEST_F(ModelScanTest, AChosenFolderOffTheMacIsSaidNotSilentlyDropped) {
  // With nothing left to scan there is only the message and the phase stays idle. With one folder
  // left the scan runs, and the message must outlast it.
  const struct {
    MacActions::Chosen chosen;
    bool scans;
  } cases[] = {
      {{.items = {}, .leftOut = true}, false},
      {{.items = {ItemPath("/mac/a")}, .leftOut = true}, true},
  };
  for (const auto& [chosen, scans] : cases) {
    const auto model = make();
    system.chosen = chosen;
    model->pickFoldersAndScan();
    loop.runUntilIdle();
    EXPECT_EQ(*model->message, Words::pickedOutside()) << chosen.items.size();
    EXPECT_EQ(std::holds_alternative<ScanPhase::Done>(model->scanPhase->value), scans)
        << chosen.items.size();
  }
}

TEST_F(ModelScanTest, AnOfferKeepsAReportWithFindingsAndClearsOneWithout) {
  const auto model = make();
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  // The finished report has no findings, so nothing is lost by clearing it to make room for the
  // offer.
  model->offer(ItemPath("/mac/x"));
  EXPECT_TRUE(std::holds_alternative<ScanPhase::Idle>(model->scanPhase->value));
  EXPECT_EQ(*model->offered, ItemPath("/mac/x"));

  report.findings = {findingAt("/mac/y")};
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  // This time the report has a finding that may still need a decision, so the offer leaves it on
  // screen.
  model->offer(ItemPath("/mac/x"));
  EXPECT_TRUE(std::holds_alternative<ScanPhase::Done>(model->scanPhase->value));
}

// A scan link to a link or to nothing offers nothing to scan, and says which.
TEST_F(ModelScanTest, AnOfferOfALinkOrOfNothingSaysWhich) {
  auto mac = std::make_shared<rimvale::MemoryFileSystem>(base::Date::fromUnix(1e9));
  mac->file("/mac/file", "x");
  mac->link("/mac/link", "/mac/file");
  sources.node = [mac](const ItemPath& path) { return mac->node(path); };
  const auto model = make();
  // The link leads to a file that exists, and the offer is still turned down: a link is judged as
  // itself and not followed.
  model->offer(ItemPath("/mac/link"));
  EXPECT_EQ(*model->offered, std::nullopt);
  EXPECT_EQ(*model->message, Words::offeredLink("/mac/link"));
  model->offer(ItemPath("/mac/gone"));
  EXPECT_EQ(*model->offered, std::nullopt);
  EXPECT_EQ(*model->message, Words::offeredMissing("/mac/gone"));
  // Also an offer that is turned down brings up the scan area, where its message belongs.
  EXPECT_EQ(*model->area, Area::scan);
  model->offer(ItemPath("/mac/file"));
  EXPECT_EQ(*model->offered, ItemPath("/mac/file"));
}

// A scan that could not open or read some of its places never reads as clean: not in what it
// announces, not in the last scan kept, and not once that is read back.
TEST_F(ModelScanTest, AScanReadInPartSaysSoAndKeepsItsPlacesUnread) {
  // Five counts for the five quick places. The first two have 1 and 2 unopened parts, the last
  // walked 7 files and could not read 1, and the two between stay at zero.
  report.areas.assign(5, ScanReport::AreaCount{});
  report.areas[0].unopened = 1;
  report.areas[1].unopened = 2;
  report.areas[4].walked = 7;
  report.areas[4].unreadable = 1;
  const auto model = make();
  model->startScan(ScanPlan::quick(), false);
  loop.runUntilIdle();
  EXPECT_EQ(system.announced, std::vector<std::string>{
                                  "Nothing found in what Tarvik could read (3 places weren't read "
                                  "in full)"});
  ASSERT_TRUE(*model->lastScan);
  const LastScan& last = **model->lastScan;
  // The arguments are walked, unopened and unreadable, so the last place becomes 7, 0, 1. The two
  // places with nothing wrong are checked with a count of 0, which is not the same as unread.
  EXPECT_EQ(last.places,
            (std::vector<Place>{Place::unread(0, 1, 0), Place::unread(0, 2, 0), Place::checked(0),
                                Place::checked(0), Place::unread(7, 0, 1)}));
  // Counts places and not the parts inside them: three places are affected, although their counts
  // add up to 4.
  EXPECT_EQ(last.partlyUnreadPlaces(), 3);
  const std::optional<std::string> text = lastScanText(last);
  ASSERT_TRUE(text);
  EXPECT_EQ(restoredLastScan(*text, sources.roots), last);
}

TEST(LastScanFileTest, APlaceReadInPartReadsBackAndOldFilesStillLoad) {
  const rimvale::Roots roots = rimvale::Roots::fixture(ItemPath("/mac"));
  const std::string places = R"("places":["unread","checked","unread"],"counts":[0,4,9])";
  // Each text ends the JSON object begun above, closing brace included. The second is the older
  // form without the two arrays, and the third has an array that is too short: what is not there
  // reads as 0.
  const struct {
    std::string counts;
    std::vector<Place> places;
  } cases[]{
      {R"(,"unopened":[2,0,0],"unreadable":[0,0,1]})",
       {Place::unread(0, 2, 0), Place::checked(4), Place::unread(9, 0, 1)}},
      {"}", {Place::unread(0, 0, 0), Place::checked(4), Place::unread(9, 0, 0)}},
      {R"(,"unopened":[2]})", {Place::unread(0, 2, 0), Place::checked(4), Place::unread(9, 0, 0)}},
  };
  for (const auto& [counts, expected] : cases) {
    const std::string text = R"({"plan":"full","at":5,"matched":0,)" + places + counts;
    const auto restored = restoredLastScan(text, roots);
    ASSERT_TRUE(restored) << text;
    EXPECT_EQ(restored->places, expected) << text;
  }
  const auto written =
      restoredLastScan(R"({"plan":"full","at":5,"matched":0,)" + places + cases[0].counts, roots);
  // The arrays are written in full, and the time that was read as 5 is written as 5.0.
  EXPECT_EQ(lastScanText(*written).value(),
            R"({"plan":"full","at":5.0,"matched":0,)" + places + cases[0].counts);
}

TEST(LastScanFileTest, RestoresOnlyASummaryThatStillFitsThePlansAreas) {
  const rimvale::Roots roots = rimvale::Roots::fixture(ItemPath("/mac"));
  // One entry per quick place. Waiting and stopped places carry a 0 in the counts, which only
  // keeps the two arrays equally long.
  const std::string five = R"("places":["checked","found","waiting","stopped","checked"],)"
                           R"("counts":[4,1,0,0,2]})";
  // A file naming the plan folders, with five places, is read as the quick plan and written back
  // under that name.
  const auto quick = restoredLastScan(R"({"plan":"folders","at":5,"matched":1,)" + five, roots);
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->plan, ScanPlan::quick());
  EXPECT_EQ(quick->at, base::Date(5));
  EXPECT_EQ(quick->places, (std::vector<Place>{Place::checked(4), Place::found(1), Place::waiting(),
                                               Place::stopped(), Place::checked(2)}));
  EXPECT_EQ(lastScanText(*quick).value(),
            R"({"plan":"quick","at":5.0,"matched":1,)" + five.substr(0, five.size()))
      << "written back the same";

  // Each text breaks another rule: five places for a plan of three, fewer counts than places, a
  // place word that is not known, no matched number with empty lists, and no JSON at all. The
  // summary is refused as a whole rather than restored in part.
  for (const std::string& text :
       {std::string(R"({"plan":"full","at":5,"matched":1,)") + five,  // full has 3 areas
        std::string(R"({"plan":"quick","at":5,"matched":1,"places":["checked"],"counts":[]})"),
        std::string(R"({"plan":"quick","at":5,"matched":1,)"
                    R"("places":["checked","found","waiting","stopped","lost"],)"
                    R"("counts":[4,1,0,0,2]})"),
        std::string(R"({"plan":"quick","at":5,"places":[],"counts":[]})"),
        std::string("not json")}) {
    EXPECT_EQ(restoredLastScan(text, roots), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace tarvik
