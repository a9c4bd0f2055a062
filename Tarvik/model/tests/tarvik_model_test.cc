// Making the model, its settings reaction's first steps, the activity and use logs, the
// notification state and the small commands, on recording sources and calls.

#include "Tarvik/model/tarvik_model.h"

#include <gtest/gtest.h>

#include "CrandleKit/store/kit_log.h"
#include "CrandleKit/store/log_store.h"
#include "Tarvik/model/activity_files.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "TarvikCore/text/words.h"

namespace tarvik {
namespace {

using testing::ModelFixture;
using Notify = FirstRun::Notify;

// The default record except for showIcon, which is false. It is compared as text, so the key order
// matters.
constexpr std::string_view kAllNineKeys =
    R"({"onboarded":false,"firstRunStep":0,"ruleUpdates":true,"keepHeld":false,"ignored":{},)"
    R"("scheduled":"off","watchDownloads":true,"showIcon":false,"readGrants":false})";

class TarvikModelTest : public ::testing::Test, protected ModelFixture {};

TEST_F(TarvikModelTest, GivenSourcesAreUsedAndNothingIsWrittenWithoutSettings) {
  const auto model = make();
  // Counts runs of the function that makes live sources. Zero shows that given sources keep it
  // from being called.
  EXPECT_EQ(liveMade, 0);
  EXPECT_EQ(*model->settings, TarvikSettings());
  EXPECT_FALSE(*model->settingsDamaged);
  EXPECT_EQ(app->writes, 0);
  EXPECT_EQ(*model->area, Area::status);
  EXPECT_EQ(model->accessAt, *now);
  EXPECT_EQ(model->settle, 1.0);
}

TEST_F(TarvikModelTest, WithoutSourcesTheLiveOnesAreMadeOnce) {
  // The empty optional in place of the sources is what makes the model call the function after it.
  auto made = TarvikModel::make(testing::testContext(), std::nullopt,
                                [this] {
                                  ++liveMade;
                                  return testing::recordingSources(now);
                                },
                                system.calls(), loop, workers, {.app = app, .computer = computer});
  EXPECT_EQ(liveMade, 1);
}

TEST_F(TarvikModelTest, SettingsThatDifferFromTheDefaultsAreSavedBackAtOnce) {
  // One key is stored, yet making the model writes back all nine, because the loaded record
  // differs from the defaults.
  app->files["settings.json"] = R"({"showIcon":false})";
  const auto model = make();
  EXPECT_FALSE(model->settings->showIcon);
  EXPECT_EQ(app->files["settings.json"], kAllNineKeys);
  EXPECT_EQ(*model->message, std::nullopt) << "a file that was read says nothing";
}

TEST_F(TarvikModelTest, TheSameRecordAgainSavesNothingButIsPublished) {
  const auto model = make();
  int published = 0;
  const Observation observation = model->settings.observe([&](auto&) { ++published; });
  // Setting an equal record still notifies observers, as published fields do, but the save behind
  // it finds nothing to write. The two effects are therefore checked separately.
  model->setSettings(*model->settings);
  EXPECT_EQ(published, 1);
  EXPECT_EQ(app->writes, 0);
  TarvikSettings changed = *model->settings;
  changed.showIcon = false;
  model->setSettings(changed);
  EXPECT_EQ(app->files["settings.json"], kAllNineKeys);
}

TEST_F(TarvikModelTest, ADamagedFileIsKeptAsideAndMarkedUntilKeepHeldIsSet) {
  // The wrong type makes the whole file undecodable, so the model starts from the defaults. They
  // must not go over the file at start, or the user's text would remain only in the copy.
  app->files["settings.json"] = R"({"keepHeld":"yes"})";
  const auto model = make();
  EXPECT_TRUE(*model->settingsDamaged);
  EXPECT_EQ(*model->message, Words::settingsNotRead());
  EXPECT_EQ(app->files["settings.json.damaged"], R"({"keepHeld":"yes"})");
  EXPECT_EQ(app->files["settings.json"], R"({"keepHeld":"yes"})") << "defaults are not saved";

  TarvikSettings changed = *model->settings;
  // An unrelated change leaves the mark in place, as the keepHeld value from the damaged file is
  // still unknown.
  changed.showIcon = false;
  model->setSettings(changed);
  EXPECT_TRUE(*model->settingsDamaged) << "only keepHeld tells what the user wants kept";

  // Setting keepHeld settles that question, so the mark is cleared.
  changed.keepHeld = true;
  model->setSettings(changed);
  EXPECT_FALSE(*model->settingsDamaged);
}

TEST_F(TarvikModelTest, AnUnreadableFileIsMarkedDamagedToo) {
  // No text can be read here, but the user is told the same as for a file that does not decode.
  app->failReads = true;
  const auto model = make();
  EXPECT_TRUE(*model->settingsDamaged);
  EXPECT_EQ(*model->message, Words::settingsNotRead());
}

TEST_F(TarvikModelTest, ASettingThatIsNotUtf8FailsTheSaveWhichIsLoggedAndSaid) {
  std::vector<std::string> logged;
  const crandle::LogSink previous = crandle::useLogSink([&](const crandle::LogMessage& message) {
    logged.push_back(message.category + ": " + message.text);
  });
  app->files["settings.json"] = R"({"showIcon":false})";
  const auto model = make();
  // Taken after the model is made, since making it has already rewritten the one-key file with all
  // nine keys.
  const std::string saved = app->files["settings.json"];
  TarvikSettings changed = *model->settings;
  // The byte FF is not valid UTF-8, so the record cannot be written as JSON although memory can
  // hold it.
  changed.ignored["/Users/a/\xff.plist"] = "odd name";
  model->setSettings(changed);
  // Restored before the checks, because the sink refers to the local list and must not outlive it.
  crandle::useLogSink(previous);
  EXPECT_EQ(app->files["settings.json"], saved);
  EXPECT_EQ(model->settings->ignored.size(), 1u) << "the record in memory stays";
  EXPECT_EQ(logged, std::vector<std::string>{"settings: settings not saved"});
  EXPECT_EQ(*model->message, Words::settingsNotSaved());
}

// A folder that takes no writes (a full disk, a read-only Mac volume): the switch moved, so the
// window says the change ends with the process; a later save that works is said nothing about.
TEST_F(TarvikModelTest, AFailedSaveSaysTheChangeLastsUntilQuit) {
  const auto model = make();
  app->failWrites = true;
  TarvikSettings changed = *model->settings;
  changed.watchDownloads = false;
  model->setSettings(changed);
  EXPECT_FALSE(model->settings->watchDownloads) << "the record in memory keeps the change";
  EXPECT_EQ(*model->message, Words::settingsNotSaved());

  // Cleared by hand, so the empty message checked below shows that the later save set none.
  model->message.set(std::nullopt);
  app->failWrites = false;
  // Only showIcon changes here. A save writes the whole record, so the watchDownloads change that
  // failed earlier goes out with it.
  changed.showIcon = false;
  model->setSettings(changed);
  EXPECT_EQ(*model->message, std::nullopt);
  EXPECT_NE(app->files["settings.json"].find(R"("watchDownloads":false)"), std::string::npos)
      << "the next save carries the change that failed before";
}

TEST_F(TarvikModelTest, LogLinesGoFirstDatedByTheSourcesAndAreStored) {
  const auto model = make();
  // Dated 800,000,000 by the fixture's clock. The clock then moves on 100 seconds, so the two
  // dates show that each line reads the time when it is added.
  model->appendLog(LogEntry::Kind::held, "a", 1);
  *now = base::Date(800'000'100);
  model->appendLog(LogEntry::Kind::putBack, "b", 2);
  ASSERT_EQ(model->log->size(), 2u);
  EXPECT_EQ(model->log->front().title, "b");
  EXPECT_EQ(model->log->front().date, base::Date(800'000'100));
  EXPECT_EQ(model->log->back().date, base::Date(800'000'000));
  EXPECT_EQ(loadActivityLog(*app), *model->log);
}

// The log is newest first, so the titles 0 to 999 run from newest to oldest. Adding "new" makes
// 1001 lines, "999" falls off the end and "998" becomes the last.
TEST_F(TarvikModelTest, TheThousandAndFirstLineDropsTheOldest) {
  const auto model = make();
  std::vector<LogEntry> full;
  for (int i = 0; i < 1000; ++i)
    full.push_back(LogEntry::make(LogEntry::Kind::held, *now, std::to_string(i), 1));
  model->log.set(full);
  std::vector<std::size_t> published;
  // Observing starts after the full log is set, so that set is not counted. A single entry of 1000
  // means observers never see the untrimmed 1001 lines.
  const Observation observation = model->log.observe(
      [&](const std::vector<LogEntry>& lines) { published.push_back(lines.size()); });
  model->appendLog(LogEntry::Kind::scanned, "new", 5);
  EXPECT_EQ(published, std::vector<std::size_t>{1000}) << "one publication, already trimmed";
  ASSERT_EQ(model->log->size(), 1000u);
  EXPECT_EQ(model->log->front().title, "new");
  EXPECT_EQ(model->log->back().title, "998");
  EXPECT_EQ(loadActivityLog(*app), *model->log);
}

TEST_F(TarvikModelTest, AFailedLogWriteKeepsTheLineInMemory) {
  const auto model = make();
  // Set after the model is made, so the failure falls on the log write.
  app->failWrites = true;
  std::vector<std::string> logged;
  const crandle::LogSink previous = crandle::useLogSink([&](const crandle::LogMessage& message) {
    logged.push_back(message.category + ": " + message.text);
  });
  model->appendLog(LogEntry::Kind::held, "a", 1);
  crandle::useLogSink(previous);
  EXPECT_EQ(model->log->size(), 1u);
  EXPECT_FALSE(app->files.contains("log.json"));
  // The line's own entry comes first and the failed save second, so the run's log keeps the event
  // even when the file does not.
  EXPECT_EQ(logged, (std::vector<std::string>{"log: held 1", "log: log.json not saved"}));
}

// Each line of the Log goes to the run's own log too, where the support report reads it: its
// kind and count, without the title, as the report names no file.
TEST_F(TarvikModelTest, EachLogLineIsInTheRunsLogForTheSupportReport) {
  const auto model = make();
  model->appendLog(LogEntry::Kind::scanned, "Quick Scan", 124);
  model->appendLog(LogEntry::Kind::trusted, "Audio", 1);
  model->appendLog(LogEntry::Kind::held, "Helper (run.sh)", 1);
  // This store belongs to the process, so other tests may have left entries in it. For that reason
  // the last three are compared, and the size check keeps the step back from the end within the
  // list.
  const auto entries = crandle::LogStore::process().entries(model->context->subsystem());
  ASSERT_GE(entries.size(), 3u);
  std::vector<std::string> lines;
  for (auto entry = entries.end() - 3; entry != entries.end(); ++entry)
    lines.push_back(entry->category + ": " + entry->text);
  EXPECT_EQ(lines, (std::vector<std::string>{"log: scanned 124", "log: trusted 1", "log: held 1"}));
}

TEST_F(TarvikModelTest, TheStoredLogIsLoadedOnRequest) {
  const auto model = make();
  const std::vector<LogEntry> stored = {LogEntry::make(LogEntry::Kind::held, *now, "a", 1)};
  // Stored after the model was made, so the lines can have come in through loadLog alone.
  ASSERT_TRUE(saveActivityLog(*app, stored));
  model->loadLog();
  EXPECT_EQ(*model->log, stored);
}

TEST_F(TarvikModelTest, LiveUseSamplesGoIntoTheComputersUseLog) {
  const auto model = make();
  // Loaded before the sample is merged, so the merge adds to what the folder holds.
  model->loadUseLog();
  const LiveUse sample{.cameraOn = true, .microphone = {}, .keys = {}};
  model->mergeLiveUse(sample, base::Date(800'000'000));
  EXPECT_EQ(model->useLog->lastSample, base::Date(800'000'000));
  EXPECT_TRUE(computer->files.contains("use-log.json"));
  // The use log belongs to the computer's folder, so the app folder must stay without it.
  EXPECT_FALSE(app->files.contains("use-log.json"));
  EXPECT_EQ(loadUseLog(*computer).sessions, model->useLog->sessions);
}

TEST_F(TarvikModelTest, TheNotificationStateIsRefreshedFromTheCalls) {
  const auto model = make();
  // Before the first refresh neither a state nor a failure is known, which does not count as off.
  EXPECT_FALSE(model->notificationsOff());
  // A failure together with a state of not asked shows as off.
  system.failed = true;
  model->refreshNotifyState();
  EXPECT_EQ(*model->notify, Notify::notAsked);
  EXPECT_TRUE(*model->notifyFailed);
  EXPECT_TRUE(model->notificationsOff());
  // The failure flag stays set, so this shows that a known allowed outweighs it after the next
  // refresh.
  system.state = Notify::allowed;
  model->refreshNotifyState();
  EXPECT_FALSE(model->notificationsOff());
}

TEST_F(TarvikModelTest, AStateThatArrivesAfterTheModelIsGoneIsDropped) {
  std::function<void(Notify)> later;
  SystemCalls calls = system.calls();
  // Replaces the immediate answer with one kept for later, so the test can destroy the model while
  // the question is open.
  calls.notifyState = [&](auto done) { later = std::move(done); };
  auto model = TarvikModel::make(testing::testContext(), testing::recordingSources(now), {}, calls,
                                 loop, workers, {.app = app, .computer = computer});
  bool done = false;
  model->refreshNotifyState([&] { done = true; });
  model.reset();
  // Answers after the model is gone. The completion must notice this, touch no field and leave the
  // caller's own callback unrun.
  later(Notify::allowed);
  EXPECT_FALSE(done);
}

TEST_F(TarvikModelTest, StartupNoticesLeaveThroughTheCalls) {
  const auto model = make();
  model->postStartupNotices({});
  EXPECT_TRUE(system.notified.empty());
  // Three is the largest batch sent one by one, so they arrive unchanged and in order. A fourth
  // would turn them into one summary.
  const std::vector<Notice> three = {
      {"startup|/a", "A", "a"}, {"startup|/b", "B", "b"}, {"startup|/c", "C", "c"}};
  model->postStartupNotices(three);
  EXPECT_EQ(system.notified, three);
}

TEST_F(TarvikModelTest, CheckPanesOpenThroughTheMacCalls) {
  const auto model = make();
  // Remote login and screen sharing lead to the same Sharing pane, so its address is expected
  // twice. FileVault has its own section within the security pane.
  model->openCheckPane(SystemCheck::Kind::remoteLogin);
  model->openCheckPane(SystemCheck::Kind::screenSharing);
  model->openCheckPane(SystemCheck::Kind::fileVault);
  EXPECT_EQ(system.opened,
            (std::vector<std::string>{
                "x-apple.systempreferences:com.apple.Sharing-Settings.extension",
                "x-apple.systempreferences:com.apple.Sharing-Settings.extension",
                "x-apple.systempreferences:com.apple.preference.security?FileVault"}));
}

}  // namespace
}  // namespace tarvik
