/*
 * Checks when afterFirstFrame runs its work: at the first exposure, on a later turn if the window
 * is already exposed, or after a longest wait. The fixture's window exists on the platform but is
 * hidden, so each test decides when it is exposed. The counting() callback records how often the
 * work ran and whether the window was exposed then.
 */
#include "CrandleUI/after_first_frame.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <chrono>
#include <memory>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using std::chrono::milliseconds;

class AfterFirstFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureApplication();
    window = madeWindow();
  }

  // A window made on the platform but not shown, so not exposed.
  static std::unique_ptr<QWidget> madeWindow() {
    auto window = std::make_unique<QWidget>();
    window->resize(200, 100);
    // Asking for the id creates the platform window, so windowHandle() is there before show().
    window->winId();
    return window;
  }

  std::function<void()> counting() {
    return [this] {
      ++runs;
      // Taken at the moment of the run, as the state may have changed by the time a test looks.
      exposedWhenRun = window->windowHandle() && window->windowHandle()->isExposed();
    };
  }

  std::unique_ptr<QWidget> window;
  int runs = 0;
  bool exposedWhenRun = false;
};

TEST_F(AfterFirstFrameTest, TheWorkWaitsForTheFirstExposureAndRunsOnce) {
  // The wait of 60 seconds is far longer than the 0.2 below, so it cannot be what starts the work.
  afterFirstFrame(*window, *window, counting(), milliseconds(60'000));
  EXPECT_FALSE(testing::waitFor([&] { return runs > 0; }, 0.2)) << "not exposed yet";
  window->show();
  ASSERT_TRUE(testing::waitFor([&] { return runs > 0; }));
  EXPECT_TRUE(exposedWhenRun);
  // Showing the window again exposes it anew, which must not run the work a second time.
  window->hide();
  window->show();
  EXPECT_FALSE(testing::waitFor([&] { return runs > 1; }, 0.2));
}

TEST_F(AfterFirstFrameTest, AnExposedWindowRunsItOnTheNextTurnAndAGoneContextNever) {
  window->show();
  ASSERT_TRUE(testing::waitFor([&] { return window->windowHandle()->isExposed(); }));
  afterFirstFrame(*window, *window, counting());
  EXPECT_EQ(runs, 0) << "never inside the call";
  ASSERT_TRUE(testing::waitFor([&] { return runs > 0; }));

  auto context = std::make_unique<QObject>();
  afterFirstFrame(*window, *context, counting());
  // The context goes before the event loop turns again. The window is still exposed, so only the
  // missing context can stop the work.
  context.reset();
  EXPECT_FALSE(testing::waitFor([&] { return runs > 1; }, 0.2));
}

TEST_F(AfterFirstFrameTest, WithoutAnExposureTheWorkRunsAfterTheLongestWait) {
  afterFirstFrame(*window, *window, counting(), milliseconds(20));
  ASSERT_TRUE(testing::waitFor([&] { return runs > 0; }));
  EXPECT_FALSE(exposedWhenRun);

  // A window that goes before it was exposed does not hold the work back either.
  auto gone = madeWindow();
  // The long wait makes the window's end the trigger. The context is the fixture's window, which
  // lives on; `runs` is already 1 here.
  afterFirstFrame(*gone, *window, counting(), milliseconds(60'000));
  gone.reset();
  EXPECT_TRUE(testing::waitFor([&] { return runs > 1; }));
}

}  // namespace
}  // namespace crandle::ui
