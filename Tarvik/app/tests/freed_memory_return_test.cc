// Freed memory goes back when a look or a scan ends, not while either runs.

#include "Tarvik/app/freed_memory_return.h"

#include <gtest/gtest.h>

#include "Tarvik/model/testing/model_fixture.h"

namespace tarvik {
namespace {

// Drives the model's `looking` and `scanPhase` values by hand and through a startup look, and
// counts how often the callback runs. The callback only raises `givenBack`, so no memory is really
// returned. `freed` is declared last because its initialiser uses both `model` and the counter.
class FreedMemoryReturnTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  std::shared_ptr<ScreensModel> model = makeForScreens();
  int givenBack = 0;
  FreedMemoryReturn freed{*model, [this] { ++givenBack; }};
};

TEST_F(FreedMemoryReturnTest, ALookGivesBackOnceItEnds) {
  bool seenWhileLooking = false;
  const Observation watch = model->looking.observe([&](bool looking) {
    if (looking) seenWhileLooking = givenBack > 0;
  });
  model->lookAtStartup();
  loop.runUntilIdle();
  ASSERT_TRUE(model->startup->has_value());
  EXPECT_FALSE(seenWhileLooking);
  EXPECT_EQ(givenBack, 1);
  model->looking.set(false);
  EXPECT_EQ(givenBack, 1) << "no look ended";
}

TEST_F(FreedMemoryReturnTest, AScanGivesBackWhenItStopsRunningNotOnEachProgress) {
  // Both values are Running with different progress, so a change of value alone must not count as
  // an end.
  model->scanPhase.set(ScanPhase{ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}});
  model->scanPhase.set(ScanPhase{ScanPhase::Running{ScanProgress(false, 0, {1}, {3}, {3})}});
  EXPECT_EQ(givenBack, 0);
  model->scanPhase.set(ScanPhase{ScanPhase::Done{}});
  EXPECT_EQ(givenBack, 1);
  // Done to Idle leaves no running scan, so the count stays.
  model->scanPhase.set(ScanPhase{ScanPhase::Idle{}});
  EXPECT_EQ(givenBack, 1) << "no scan ended";
}

}  // namespace
}  // namespace tarvik
