// The model's start, the settings reaction's rule check, the rule checks and the scheduled
// round, on recording sources.

#include <gtest/gtest.h>

#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik {
namespace {

using testing::ModelFixture;

constexpr double kOneDay = 86'400;

// Sets the two fields these tests compare and leaves the rest at their defaults.
RulePack packOf(std::int64_t count, std::string date) {
  RulePack pack;
  pack.count = count;
  pack.date = std::move(date);
  return pack;
}

// Puts recording sources under the fixture's model. The sources read this object's fields at each
// call, so a test can change `answer` or `mac` after the model is made and the next check or round
// sees it.
class ModelRoundsTest : public ::testing::Test, protected ModelFixture {
 protected:
  std::shared_ptr<TarvikModel> makeModel() {
    auto model = make();
    model->sources.fetchRules = [this] {
      ++fetched;
      return answer;
    };
    // Reports no live use, so a due scan is not put off on that account.
    model->sources.liveUse = [](bool) { return LiveUse::none; };
    model->sources.mac = [this] { return mac; };
    model->sources.holding = [this](HoldingStore::Helper helper) {
      return holdingMac.holding().asking(std::move(helper));
    };
    return model;
  }

  // Goes through `setSettings` rather than writing the field, because the model's reaction to a
  // changed setting is what is being tested.
  static void setRuleUpdates(TarvikModel& model, bool on) {
    TarvikSettings changed = *model.settings;
    changed.ruleUpdates = on;
    model.setSettings(changed);
  }

  testing::TestMac holdingMac;
  int fetched = 0;
  // The default answer is a refusal because the pack is not newer. It still counts as a finished
  // check and sets the mark, unlike the other refusal tested below.
  RuleCheck answer{RuleCheck::Refused{{.kind = RulePack::Refusal::Kind::notNewer}}};
  // A Mac that lets a scheduled scan start: on mains power, not hot and idle. Tests change single
  // fields to bring about one reason to wait.
  Schedule::Mac mac{.battery = false, .lowPower = false, .hot = false, .idle = 1'000};
};

TEST_F(ModelRoundsTest, BeginningAsksTheFeedOnceAndLoadsTheRulesInUse) {
  const auto model = makeModel();
  // Replaced before the start, because beginning loads the rules from this source.
  model->sources.rules = [] { return std::optional(packOf(7, "2025-01-01")); };
  model->beginWatching();
  // The second call must change nothing: one fetch is counted after both.
  model->beginWatching();
  loop.runUntilIdle();
  EXPECT_TRUE(model->began);
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(model->rules->value().count, 7);

  // The first fetch sets the mark at the start time. A check at once and one 86,399 seconds later
  // are not due; one more second makes a full day, and the third call fetches.
  model->checkRulesIfDue();
  *now = now->addingSeconds(kOneDay - 1);
  model->checkRulesIfDue();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 1) << "asked less than a day ago";
  *now = now->addingSeconds(1);
  model->checkRulesIfDue();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 2);
}

TEST_F(ModelRoundsTest, RuleUpdatesOffStopsChecksAndTurningItOnChecksOnlyAfterTheStart) {
  const auto model = makeModel();
  setRuleUpdates(*model, false);
  model->beginWatching();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 0);
  setRuleUpdates(*model, true);
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 1);

  // A second model that never begins. The setting is turned off and on again so that it really
  // changes, which on a started model sets off a check.
  const auto before = ModelFixture().make();
  int early = 0;
  before->sources.fetchRules = [&] { return ++early, answer; };
  TarvikSettings changed = *before->settings;
  changed.ruleUpdates = false;
  before->setSettings(changed);
  changed.ruleUpdates = true;
  before->setSettings(changed);
  EXPECT_EQ(early, 0) << "before the start, only the setting changes";
}

TEST_F(ModelRoundsTest, CallersShareTheCheckInFlight) {
  const auto model = makeModel();
  std::vector<RuleCheck> heard;
  // Three requests come before the loop runs, and they lead to one fetch. The two callers that
  // gave a callback each hear its answer; the due check gives none and adds no fetch.
  model->startRuleCheck([&](const RuleCheck& check) { heard.push_back(check); });
  model->startRuleCheck([&](const RuleCheck& check) { heard.push_back(check); });
  model->checkRulesIfDue();
  EXPECT_TRUE(model->ruleFetch.has_value());
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 1);
  EXPECT_EQ(heard, (std::vector<RuleCheck>{answer, answer}));
  // Cleared once the answer is in, so that a later request can start a fetch of its own.
  EXPECT_FALSE(model->ruleFetch.has_value());
}

TEST_F(ModelRoundsTest, ANewPackIsLoggedAndMarksTheCheck) {
  const auto model = makeModel();
  answer = {RuleCheck::New{packOf(1234, "2025-01-02")}};
  // The answer only announces the pack; the rules in use are read again from this source, so both
  // have to describe the same pack for the count below to be 1234.
  model->sources.rules = [] { return std::optional(packOf(1234, "2025-01-02")); };
  model->startRuleCheck();
  loop.runUntilIdle();
  EXPECT_EQ(*model->ruleCheck, answer);
  EXPECT_EQ(model->settings->lastRuleCheck, *now);
  ASSERT_EQ(model->log->size(), 1u);
  EXPECT_EQ(model->log->front().kind, LogEntry::Kind::rulesUpdated);
  EXPECT_EQ(model->log->front().title, "1234 rules, from 2025-01-02");
  // This is the entry's own count, not the number of rules, which stands in the title.
  EXPECT_EQ(model->log->front().count, 1);
  EXPECT_EQ(model->rules->value().count, 1234);
  // The mark is also written to the settings file, not just kept in memory.
  EXPECT_NE(app->files["settings.json"].find("lastRuleCheck"), std::string::npos);
}

TEST_F(ModelRoundsTest, NothingNewerMarksTheCheckWithoutALine) {
  const auto model = makeModel();
  model->startRuleCheck();
  loop.runUntilIdle();
  EXPECT_EQ(model->settings->lastRuleCheck, *now);
  EXPECT_TRUE(model->log->empty());
}

TEST_F(ModelRoundsTest, OtherAnswersLeaveTheMarkAndOfflineRetriesAfterAnHour) {
  const auto model = makeModel();
  answer = {RuleCheck::Refused{{.kind = RulePack::Refusal::Kind::signature}}};
  model->startRuleCheck();
  loop.runUntilIdle();
  EXPECT_EQ(model->settings->lastRuleCheck, std::nullopt);
  EXPECT_EQ(*model->ruleCheck, answer);

  // The offline answer comes a day after the refusal, as the second fetch. 3,599 seconds later a
  // check is still too early, and at 3,600 the third fetch goes out. Waiting the full day here
  // would leave the count at 2.
  answer = {RuleCheck::Offline{}};
  *now = now->addingSeconds(kOneDay);
  model->checkRulesIfDue();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 2);
  *now = now->addingSeconds(3'599);
  model->checkRulesIfDue();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 2);
  *now = now->addingSeconds(1);
  model->checkRulesIfDue();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 3);
  // Neither a bad signature nor being offline sets the mark, so neither passes for a finished
  // check.
  EXPECT_EQ(model->settings->lastRuleCheck, std::nullopt);
  EXPECT_TRUE(model->log->empty());
}

TEST_F(ModelRoundsTest, ARoundStopsOnlyAScheduledScanAndOnlyOnBatteryOrLowPower) {
  struct Case {
    bool scheduled;
    Schedule::Mac mac;
    bool stopped;
  };
  // The first case shares its battery state with the second, so the difference comes from who
  // started the scan. The last shows that heat does not stop a scan already running.
  const Case cases[] = {
      {false, {.battery = true, .lowPower = false, .hot = false, .idle = 1'000}, false},
      {true, {.battery = true, .lowPower = false, .hot = false, .idle = 1'000}, true},
      {true, {.battery = false, .lowPower = true, .hot = false, .idle = 1'000}, true},
      {true, {.battery = false, .lowPower = false, .hot = true, .idle = 1'000}, false},
  };
  for (const Case& c : cases) {
    const auto model = makeModel();
    mac = c.mac;
    // The running state is put together by hand, with no scan behind it, so the stop object and
    // the scheduled mark have to be set here too.
    model->scanPhase.set({ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}});
    model->scanStop = std::make_shared<ScanStop>();
    model->scheduledRunning = c.scheduled;
    // A value set beforehand, so that a round which worked out a new reason to wait would show.
    model->scheduleWait.set(Schedule::Why::notYet);
    model->scheduledRound();
    EXPECT_EQ(model->scanStop->isStopped(), c.stopped) << c.scheduled;
    EXPECT_EQ(*model->scheduleWait, Schedule::Why::notYet) << "untouched while a scan runs";
  }
}

TEST_F(ModelRoundsTest, ARoundThatWaitsSaysWhy) {
  const auto model = makeModel();
  // Scheduled scans are off in the default settings, and that is the reason given although the Mac
  // itself is ready.
  model->scheduledRound();
  EXPECT_EQ(*model->scheduleWait, Schedule::Why::off);

  TarvikSettings changed = *model->settings;
  changed.scheduled = ScheduledScan::quickDaily;
  model->setSettings(changed);
  mac.battery = true;
  model->scheduledRound();
  EXPECT_EQ(*model->scheduleWait, Schedule::Why::battery);
}

TEST_F(ModelRoundsTest, ADuePlanWaitsWhileAReportWithFindingsIsShown) {
  const auto model = makeModel();
  TarvikSettings changed = *model->settings;
  changed.scheduled = ScheduledScan::quickDaily;
  model->setSettings(changed);
  // One finding is enough to make the round wait, since starting a scan would replace the report
  // on screen.
  ScanReport report;
  report.findings.push_back(
      {.path = rimvale::ItemPath("/Users/ann/a.sh"), .hits = {}, .bytes = 1, .partial = false});
  model->scanPhase.set({ScanPhase::Done{report}});
  model->scheduledRound();
  EXPECT_EQ(*model->scheduleWait, Schedule::Why::inUse);
  EXPECT_TRUE(std::holds_alternative<ScanPhase::Done>(model->scanPhase->value));
}

TEST_F(ModelRoundsTest, ADuePlanStartsAScheduledScan) {
  const auto model = makeModel();
  int scans = 0;
  model->sources.scan = [&](const auto&, ScanStop&, const auto&) { return ++scans, ScanReport{}; };
  TarvikSettings changed = *model->settings;
  changed.scheduled = ScheduledScan::quickDaily;
  model->setSettings(changed);
  // An old reason to wait, which starting the scan has to clear.
  model->scheduleWait.set(Schedule::Why::inUse);
  model->area.set(Area::log);
  model->scheduledRound();
  EXPECT_EQ(*model->scheduleWait, std::nullopt);
  // The mark is set before the loop runs, so a round that comes while the scan is under way
  // already knows it as a scheduled one.
  EXPECT_TRUE(model->scheduledRunning);
  EXPECT_EQ(*model->lastPlan, ScanPlan::quick());
  EXPECT_EQ(*model->area, Area::log) << "a scheduled scan does not bring its area forward";
  loop.runUntilIdle();
  EXPECT_EQ(scans, 1);
}

TEST_F(ModelRoundsTest, ARoundChecksTheRulesWhenDue) {
  const auto model = makeModel();
  model->scheduledRound();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 1);
  // No time has passed and the first round's check set the mark, so this round fetches nothing.
  model->scheduledRound();
  loop.runUntilIdle();
  EXPECT_EQ(fetched, 1);
}

// A watch that counts its stops.
class CountedWatch final : public WatchHandle {
 public:
  explicit CountedWatch(int& stops) : stops_(stops) {}
  void stop() override { ++stops_; }

 private:
  // A reference to the test's counter, so that the stops of several watches add up in one number.
  int& stops_;
};

TEST_F(ModelRoundsTest, TheDownloadsWatchFollowsTheSettingOnlyOnceStarted) {
  const auto model = makeModel();
  int made = 0, stops = 0;
  model->sources.watchDownloads = [&](Sources::PathsHeard) {
    ++made;
    return std::make_shared<CountedWatch>(stops);
  };
  const auto setWatch = [&](bool on) {
    TarvikSettings changed = *model->settings;
    changed.watchDownloads = on;
    model->setSettings(changed);
  };
  setWatch(false);
  setWatch(true);
  EXPECT_EQ(made, 0) << "before the start only the setting changes";
  model->beginWatching();
  loop.runUntilIdle();
  EXPECT_EQ(made, 1);
  setWatch(false);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(model->downloadWatch, nullptr);
  // The source is called at once, but the finished watch reaches the model through the loop. Until
  // the loop runs, the model has no watch of its own to stop.
  setWatch(true);
  EXPECT_EQ(made, 2);
  // Turned off before the watch made aside reached the model: it stops once there.
  setWatch(false);
  setWatch(true);
  EXPECT_EQ(made, 2) << "one watch is being made";
  setWatch(false);
  // The setting is off when the second watch arrives, so it is stopped instead of kept: the count
  // goes from 1 to 2 and the model holds no watch.
  loop.runUntilIdle();
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(model->downloadWatch, nullptr);
}

TEST_F(ModelRoundsTest, HeldItemsExpireAtMostOncePerDayAndAtTheFirstRound) {
  const auto model = makeModel();
  int listed = 0;
  // Each expiry run sets the held list again even when nothing is in it, so the notices count the
  // runs.
  const Observation watch = model->held.observe([&](auto&) { ++listed; });
  model->scheduledRound();
  EXPECT_EQ(listed, 1);
  *now = now->addingSeconds(kOneDay - 1);
  model->scheduledRound();
  // The direct call keeps to the same daily limit as the round. With the first run at the start,
  // both are too early after 86,399 seconds, and the round one second later runs again.
  model->expireHeldIfDue();
  EXPECT_EQ(listed, 1);
  *now = now->addingSeconds(1);
  model->scheduledRound();
  EXPECT_EQ(listed, 2);
}

TEST_F(ModelRoundsTest, ADownloadClickReviewsItsFindingOrOffersTheFile) {
  const auto model = makeModel();
  const rimvale::ItemPath found("/Users/ann/Downloads/a.pkg");
  model->downloadFindings.set(
      {DownloadFinding{.finding = {.path = found, .hits = {}, .bytes = 3, .partial = false},
                       .date = *now,
                       .from = std::nullopt}});
  // The path is among the download findings, so it is shown as a finished scan with that one
  // finding, and the scan area comes forward.
  model->showDownloadFinding(found);
  const auto* done = std::get_if<ScanPhase::Done>(&model->scanPhase->value);
  ASSERT_NE(done, nullptr);
  ASSERT_EQ(done->report.findings.size(), 1u);
  EXPECT_EQ(done->report.findings[0].path, found);
  EXPECT_EQ(*model->area, Area::scan);

  // No finding has this path, so there is nothing to show and the file is offered instead.
  model->showDownloadFinding(rimvale::ItemPath("/Users/ann/Downloads/b.zip"));
  EXPECT_EQ(*model->offered, rimvale::ItemPath("/Users/ann/Downloads/b.zip"));
}

}  // namespace
}  // namespace tarvik
