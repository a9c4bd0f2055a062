// The probe thread answers in time while the disk answers, lets no asker wait on a call the
// disk holds up, hands the late answer on, and hears the watched folders change.

#include "platform/probe_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/testing/scratch_tree.h"

namespace platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long an asker is willing to wait. The timing checks are built on it: a first ask that is
// held up takes at least 400 ms, and asks that must not wait stay under 200 ms.
constexpr milliseconds kPatience{400};

// Waits up to five seconds for `done`.
bool eventually(const std::function<bool()>& done) {
  const auto end = steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    // The deadline is checked after the condition, so the condition is tried at least once.
    if (steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(2));
  }
  return true;
}

// A test that does not return until let go, as an open on a stalled volume does not.
struct HeldTest {
  // The fields are atomic because the probe's thread changes them while the test reads them.
  std::atomic<bool> letGo = false;
  std::atomic<int> runs = 0;
  std::atomic<int> late = 0;
  std::atomic<bool> lateAnswer = false;

  void release() {
    // The value is set before the wake-up, and the waiting side checks the value itself, so a
    // release that comes before the wait is not missed.
    letGo = true;
    letGo.notify_all();
  }
};

// The function holds a share of its own, because the probe's thread can still be inside it after
// the probe and even the test are gone.
std::function<bool()> heldUntilLetGo(const std::shared_ptr<HeldTest>& held) {
  return [held] {
    ++held->runs;
    held->letGo.wait(false);
    return true;
  };
}

ProbeThread::Calls countingLate(const std::shared_ptr<HeldTest>& held) {
  return {.lateAnswer =
              [held](bool granted) {
                // The answer is stored before the count goes up, so a test that has seen the count
                // can rely on the answer.
                held->lateAnswer = granted;
                ++held->late;
              },
          .changed = {}};
}

TEST(ProbeThreadTest, EachTestAnsweredInTimeIsTheTestsOwn) {
  std::atomic<bool> granted = false;
  ProbeThread probe([&granted] { return granted.load(); }, {}, {});
  EXPECT_EQ(probe.test(kPatience), false);
  // The flip shows that the second answer comes from a new run and is not the first one kept.
  granted = true;
  EXPECT_EQ(probe.test(kPatience), true);
}

TEST(ProbeThreadTest, NoAskerWaitsWhileTheDiskHoldsATestUpAndItsAnswerComesLate) {
  const auto held = std::make_shared<HeldTest>();
  ProbeThread probe(heldUntilLetGo(held), {}, countingLate(held));
  const auto first = steady_clock::now();
  EXPECT_EQ(probe.test(kPatience), std::nullopt);
  EXPECT_GE(steady_clock::now() - first, kPatience);

  const auto later = steady_clock::now();
  // All three asks together have to fit in 200 ms, so not one of them may wait out its 400 ms.
  for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(probe.test(kPatience), std::nullopt);
  EXPECT_LT(steady_clock::now() - later, kPatience / 2) << "asks while held up do not wait";
  EXPECT_EQ(held->runs, 1);

  held->release();
  ASSERT_TRUE(eventually([&] { return held->late == 2; }))
      << "the held-up test's answer, then that of one test for the asks meanwhile";
  EXPECT_TRUE(held->lateAnswer);
  EXPECT_EQ(held->runs, 2);
  EXPECT_EQ(probe.test(kPatience), true) << "free again, an asker waits for its answer";
}

TEST(ProbeThreadTest, GoingWhileTheDiskHoldsATestUpReturnsAtOnce) {
  const auto held = std::make_shared<HeldTest>();
  auto probe = std::make_unique<ProbeThread>(heldUntilLetGo(held), std::vector<std::string>{},
                                             countingLate(held));
  EXPECT_EQ(probe->test(kPatience), std::nullopt);
  const auto going = steady_clock::now();
  // The destructor cannot join here, since the thread is blocked until the release below.
  probe.reset();
  EXPECT_LT(steady_clock::now() - going, kPatience / 2);
  held->release();
  // A count of 1 means that only the test's own share is left, so the thread has let go of both
  // functions. Checking for late calls before that would be too early.
  EXPECT_TRUE(eventually([&] { return held.use_count() == 1; })) << "the thread ended by itself";
  EXPECT_EQ(held->late, 0) << "no call once the probe is gone";
}

TEST(ProbeThreadTest, ItWatchesTheFoldersThatExistAndHearsThemChange) {
  const platform::testing::ScratchTree tree("probe-thread");
  std::atomic<int> changes = 0;
  ProbeThread probe([] { return false; }, {tree.path(), tree.path() + "/missing"},
                    {.lateAnswer = {}, .changed = [&changes] { ++changes; }});
  // The missing folder is left out of the list without an error. The file is written only after
  // the watch is reported, or its change could go unheard.
  ASSERT_TRUE(eventually([&] { return probe.watched() == std::vector{tree.path()}; }));
  EXPECT_EQ(changes, 0);
  std::ofstream(tree.path() + "/TCC.db") << "x";
  // One write may be heard as several changes, so the count is not fixed.
  EXPECT_TRUE(eventually([&] { return changes > 0; }));
}

}  // namespace
}  // namespace platform
