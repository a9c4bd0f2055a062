// The first run's steps, the settings they save, the one hand-over, the relaunch that did not
// start, the notification reads and the foot bar's buttons.

#include "Tarvik/screens/logic/first_run_flow.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Tarvik/model/testing/model_fixture.h"

namespace tarvik::screens {
namespace {

using Action = FirstRun::Action;
using Notify = FirstRun::Notify;

// Drives the first-run flow through its actions, with its effects on the outside replaced by
// callbacks that count or store their calls. flowAt makes the model on first use and later flows
// in the same test share it, along with the counters and lists. Requests for the notification
// state stay unanswered until a test calls the stored callback, so a test picks the order of the
// answers. The foot bar test needs no flow: firstRunBar is compared as a function of step, access
// and permission.
class FirstRunFlowTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  // The callbacks capture this and read the fields when they run, so a test may change access or
  // reopenStarts after the flow is built. A second call keeps the model, and with it the settings
  // an earlier flow saved.
  std::shared_ptr<FirstRunFlow> flowAt(int step) {
    if (!model) model = makeForScreens();
    return FirstRunFlow::make(
        model, step,
        {.closeWindow = [this] { ++closed; },
         .fullDiskAccess = [this] { return access; },
         .openAccessSettings = [this] { ++accessOpened; },
         .openNotificationSettings = [this] { ++notifyOpened; },
         .notifyState = [this](auto done) { reads.push_back(std::move(done)); },
         .notifyAsk = [this](auto done) { asks.push_back(std::move(done)); },
         .finish = [this](bool scan) { finished.push_back(scan); },
         .reopen = [this] { return ++reopened, reopenStarts; }});
  }

  // nlohmann's parse throws on text that isn't JSON, so call this after a step has been saved.
  nlohmann::json savedSettings() { return nlohmann::json::parse(app->files["settings.json"]); }

  std::shared_ptr<ScreensModel> model;
  bool access = false;
  // The reopen callback counts the call first, then returns this value as whether the new instance
  // started.
  bool reopenStarts = true;
  int closed = 0, accessOpened = 0, notifyOpened = 0, reopened = 0;
  // Unanswered completions in the order they were requested; index 0 is the oldest.
  std::vector<std::function<void(Notify)>> reads;
  std::vector<std::function<void(bool)>> asks;
  // One entry for each hand-over, holding whether a scan was asked for, so the size shows that it
  // happened once.
  std::vector<bool> finished;
};

TEST_F(FirstRunFlowTest, ASavedStepIsLimitedToTheSteps) {
  // Steps run from 0 to 2: a saved 7 comes down to 2, -3 comes up to 0, and 1 stays.
  for (const auto& [saved, shown] : {std::pair{7, 2}, {-3, 0}, {1, 1}}) {
    EXPECT_EQ(*flowAt(saved)->step, shown) << saved;
  }
}

TEST_F(FirstRunFlowTest, EveryMoveIsSavedAndTheEndsKeepTheirStep) {
  const auto flow = flowAt(0);
  flow->perform(Action::back);
  EXPECT_EQ(*flow->step, 0);
  flow->perform(Action::next);
  EXPECT_EQ(*flow->step, 1);
  EXPECT_EQ(savedSettings()["firstRunStep"], 1);
  // A missing key counts as false here, so this holds whether the flag is unsaved or saved as
  // false.
  EXPECT_EQ(savedSettings().value("onboarded", false), false);

  flow->perform(Action::notNow);
  EXPECT_EQ(*flow->step, 2) << "Not Now skips the access step";
  // Next on the last step neither moves nor finishes; the hand-over needs one of that step's own
  // actions.
  flow->perform(Action::next);
  EXPECT_EQ(*flow->step, 2);
  // Goes back to step 1 so that Continue has a step to leave; it lands on 2 just as Not Now did.
  flow->perform(Action::back);
  flow->perform(Action::continueOn);
  EXPECT_EQ(*flow->step, 2);
  EXPECT_EQ(savedSettings()["firstRunStep"], 2);
  EXPECT_TRUE(finished.empty());
  EXPECT_EQ(closed, 0);
}

TEST_F(FirstRunFlowTest, TheLastStepHandsOverOnceWithOrWithoutAScan) {
  for (const auto& [action, scan] :
       {std::pair{Action::notNow, false}, {Action::runQuickScan, true}}) {
    // Both rounds share the fixture's lists, so the first round's hand-over has to be cleared
    // before the second is counted.
    finished.clear();
    closed = 0;
    const auto flow = flowAt(2);
    flow->perform(action);
    EXPECT_TRUE(flow->leaving());
    EXPECT_EQ(closed, 1) << "the window closes before the hand-over";
    // The fake closeWindow just counts, so the test reports the close itself. For the scan action
    // the list must still be {true}: the close may not add a hand-over without a scan.
    flow->windowClosed();
    flow->perform(action);
    EXPECT_EQ(finished, std::vector<bool>{scan}) << "a later close or press hands nothing over";
  }
}

TEST_F(FirstRunFlowTest, ClosingTheWindowHandsOverWithoutAScanExactlyOnce) {
  const auto flow = flowAt(0);
  flow->windowClosed();
  flow->windowClosed();
  EXPECT_EQ(finished, std::vector<bool>{false});
  // The window is already closing, so the flow must not ask for it to be closed again.
  EXPECT_EQ(closed, 0);

  const auto quitting = flowAt(1);
  // Told of the quit first, the flow ignores the close that follows. The one entry still in the
  // list is from the flow above.
  quitting->quitting();
  quitting->windowClosed();
  EXPECT_EQ(finished.size(), 1u) << "a quit closes the window without finishing";
}

TEST_F(FirstRunFlowTest, ARelaunchThatDidNotStartLeavesTheCloseToHandOver) {
  const auto flow = flowAt(1);
  reopenStarts = false;
  flow->perform(Action::quitAndReopen);
  EXPECT_EQ(reopened, 1);
  // A failed relaunch must not mark the flow as leaving, or the later close would hand nothing
  // over and the first run would never finish.
  EXPECT_FALSE(flow->leaving());
  flow->windowClosed();
  EXPECT_EQ(finished, std::vector<bool>{false});

  const auto started = flowAt(1);
  reopenStarts = true;
  started->perform(Action::quitAndReopen);
  EXPECT_TRUE(started->leaving());
  started->windowClosed();
  EXPECT_EQ(finished.size(), 1u) << "the new instance takes over; this one finishes nothing";
}

TEST_F(FirstRunFlowTest, OnlyTheNewestNotificationReadIsKept) {
  auto flow = flowAt(2);
  EXPECT_EQ(*flow->notify, Notify::notAsked);
  flow->refreshNotify();
  flow->refreshNotify();
  ASSERT_EQ(reads.size(), 2u);
  // The second request is answered first, then the first one. Accepting answers by arrival would
  // end at refused.
  reads[1](Notify::allowed);
  reads[0](Notify::refused);
  EXPECT_EQ(*flow->notify, Notify::allowed) << "the older answer came last and is dropped";

  flow->perform(Action::allowNotifications);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(reads.size(), 2u) << "read again only once the request ended";
  // Even a refusal ends the request and starts a third read, and that read's answer sets the
  // state.
  asks[0](false);
  ASSERT_EQ(reads.size(), 3u);
  reads[2](Notify::refused);
  EXPECT_EQ(*flow->notify, Notify::refused);

  flow->refreshNotify();
  // Copied before the list is cleared, so the callback outlives the flow. The weak pointer
  // expiring while this copy exists shows that a pending read doesn't keep the flow alive.
  const auto late = reads.back();
  reads.clear();
  const std::weak_ptr<FirstRunFlow> gone = flow;
  flow.reset();
  EXPECT_TRUE(gone.expired());
  late(Notify::allowed);  // does nothing once the flow is gone
}

TEST_F(FirstRunFlowTest, TheSettingsActionsGoToTheirPorts) {
  const auto flow = flowAt(1);
  flow->perform(Action::openSystemSettings);
  flow->perform(Action::openNotificationSettings);
  // On step 1 this action neither moves the step nor hands over.
  flow->perform(Action::openTarvik);
  EXPECT_EQ(accessOpened, 1);
  EXPECT_EQ(notifyOpened, 1);
  EXPECT_EQ(*flow->step, 1);
  EXPECT_TRUE(finished.empty());
}

TEST(FirstRunBarTest, EachStepsButtonsFormsAndKeys) {
  using Form = FirstRunBarButton::Form;
  struct Case {
    int step;
    bool access;
    Notify notify;
    std::vector<FirstRunBarButton> bar;
  };
  // On step 1 access decides the bar: without it there is Quit and Reopen beside Not Now, with it
  // Continue takes their place.
  const Case cases[] = {
      {0, false, Notify::notAsked, {{Action::next, "Next", Form::pill, true, true, false}}},
      {1,
       false,
       Notify::notAsked,
       {{Action::quitAndReopen, "Quit and Reopen", Form::link, false, false, false},
        {Action::back, "Back", Form::pill, false, false, false},
        {Action::notNow, "Not Now", Form::pill, false, true, true}}},
      {1,
       true,
       Notify::notAsked,
       {{Action::back, "Back", Form::pill, false, false, false},
        {Action::continueOn, "Continue", Form::pill, true, true, false}}},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(firstRunBar(each.step, each.access, each.notify), each.bar) << each.step;
  }
  const std::vector<FirstRunBarButton> last = {
      {Action::notNow, "Not Now", Form::link, false, false, false},
      {Action::back, "Back", Form::pill, false, false, false},
      {Action::runQuickScan, "Run a Quick Scan", Form::pill, true, true, false}};
  // On the last step the bar is the same for all three permissions.
  for (const Notify notify : {Notify::notAsked, Notify::allowed, Notify::refused}) {
    EXPECT_EQ(firstRunBar(2, false, notify), last) << "no Allow or Open Settings in the bar";
  }
}

}  // namespace
}  // namespace tarvik::screens
