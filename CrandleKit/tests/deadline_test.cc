// Work under a time limit: values in time, nothing after the limit or on cancellation, work
// skipped when its limit passed in the queue, and exactly one outcome per run.

#include "CrandleKit/work/deadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <vector>

namespace crandle {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Times runs of short sleeping jobs against their limits, on the caller's thread, on pools and
// with stop tokens. Jobs report back through atomics and latches, because a job may still be
// running after its run has already answered. Upper bounds on the elapsed time show that an answer
// came from the limit or the cancellation and not from the job's end. Where a job holds references
// to a test's locals, the test waits on a latch or joins before they go out of scope.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(DeadlineTest, WaitGivesTheValueOrNothingAtTheLimit) {
  EXPECT_EQ(Deadline::wait<int>(1.0,
                                [] {
                                  std::this_thread::sleep_for(10ms);
                                  return 7;
                                }),
            7);
  const auto start = Clock::now();
  EXPECT_EQ(Deadline::wait<int>(0.05,
                                [] {
                                  std::this_thread::sleep_for(500ms);
                                  return 7;
                                }),
            std::nullopt);
  const double waited = secondsSince(start);
  // The lower bound sits just under the 50 ms limit to allow for timer rounding; the upper one
  // stays below the job's 500 ms, so passing it means the wait did not sit out the job.
  EXPECT_GE(waited, 0.045);
  EXPECT_LT(waited, 0.4);
  // A limit of zero or less has passed already, so a job of 50 ms cannot deliver its value.
  EXPECT_EQ(Deadline::wait<int>(0,
                                [] {
                                  std::this_thread::sleep_for(50ms);
                                  return 1;
                                }),
            std::nullopt);
  EXPECT_EQ(Deadline::wait<int>(-1,
                                [] {
                                  std::this_thread::sleep_for(50ms);
                                  return 1;
                                }),
            std::nullopt);
}

TEST(DeadlineTest, RunGivesTheValueOrNothing) {
  // A null pool is accepted, and the work still runs.
  EXPECT_EQ(Deadline::run<int>(1.0, nullptr, [](const auto&) { return 3; }), 3);
  const auto start = Clock::now();
  EXPECT_EQ(Deadline::run<int>(0.05, nullptr,
                               [](const auto&) {
                                 std::this_thread::sleep_for(300ms);
                                 return 3;
                               }),
            std::nullopt);
  // Below the job's 300 ms, so the answer came while the job was still asleep.
  EXPECT_LT(secondsSince(start), 0.25);
}

TEST(DeadlineTest, FinishedRunsKeepNothingWaitingForTheirLimit) {
  Deadline::Pool pool(1);
  // Limits of earlier tests may still be waiting; none of this test's may stay.
  const std::size_t before = Deadline::waitingLimits();
  // With limits of an hour, none of these runs can leave the waiting list by lapsing during the
  // test; each must be taken off because its work finished.
  constexpr int kRuns = 100'000;
  std::atomic<int> values = 0;
  std::latch settled(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    Deadline::run<int>(
        3600, &pool, [](const auto&) { return 1; }, {},
        [&](std::optional<int> value) {
          // A run without a value adds 0, so the sum reaches kRuns only if every run delivered its
          // 1. The sum is raised before the latch is counted down, so it is complete once the wait
          // returns.
          values += value.value_or(0);
          settled.count_down();
        });
  }
  settled.wait();
  EXPECT_EQ(values, kRuns);
  // The last runs' work threads drop their limits just after handing over their values.
  for (int waited = 0; Deadline::waitingLimits() > before && waited < 500; ++waited)
    std::this_thread::sleep_for(10ms);
  // Compared with "at most" because limits left by earlier tests can lapse meanwhile and bring the
  // count below its start. The loop above allows up to 500 pauses of 10 ms, about 5 seconds.
  EXPECT_LE(Deadline::waitingLimits(), before);
}

TEST(DeadlineTest, CancelledBeforeItStartsNeverRuns) {
  std::stop_source source;
  // The stop comes before the run is asked for, so the token is already stopped when the run
  // receives it.
  source.request_stop();
  std::atomic<bool> ran = false;
  const auto start = Clock::now();
  EXPECT_EQ(Deadline::run<int>(
                10.0, nullptr,
                [&](const auto&) {
                  ran = true;
                  return 1;
                },
                source.get_token()),
            std::nullopt);
  EXPECT_LT(secondsSince(start), 1.0);
  // Leaves time for a job started by mistake to set the flag before it is read.
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(ran);
}

TEST(DeadlineTest, CancelledDuringTheWorkEndsAtOnceAndExpires) {
  std::stop_source source;
  std::latch started(1);
  std::atomic<bool> sawExpired = false;
  std::latch ended(1);
  // The stop is requested only once the work has counted down `started`, so it always lands during
  // the work, and the first check of expired() cannot race with it.
  std::thread canceller([&] {
    started.wait();
    source.request_stop();
  });
  const auto start = Clock::now();
  EXPECT_EQ(Deadline::run<int>(
                10.0, nullptr,
                [&](const std::function<bool()>& expired) {
                  EXPECT_FALSE(expired());
                  started.count_down();
                  while (!expired()) std::this_thread::sleep_for(1ms);
                  sawExpired = true;
                  ended.count_down();
                  return 1;
                },
                source.get_token()),
            std::nullopt);
  EXPECT_LT(secondsSince(start), 5.0);
  canceller.join();
  // The run answers on cancellation without waiting for its work, so this wait keeps the captured
  // locals alive until the work has set the flag and counted down.
  ended.wait();
  EXPECT_TRUE(sawExpired);
}

TEST(DeadlineTest, QueuedWorkWhoseLimitPassedIsSkipped) {
  Deadline::Pool pool(1);
  std::latch firstStarted(1);
  std::latch releaseFirst(1);
  std::atomic<bool> secondRan = false;
  std::optional<int> first;
  std::thread a([&] {
    // This job blocks past its own 50 ms limit, so its run gives nothing although the job later
    // returns 1.
    first = Deadline::run<int>(0.05, &pool, [&](const auto&) {
      firstStarted.count_down();
      releaseFirst.wait();
      return 1;
    });
  });
  // The second run must be queued behind a job that already holds the pool's one worker; without
  // this wait it could go first.
  firstStarted.wait();
  const std::optional<int> second = Deadline::run<int>(0.05, &pool, [&](const auto&) {
    secondRan = true;
    return 2;
  });
  // Released only after the second run has answered, so the second job's limit has passed by the
  // time the worker gets to it.
  releaseFirst.count_down();
  a.join();
  EXPECT_EQ(first, std::nullopt);
  EXPECT_EQ(second, std::nullopt);
  // A later run on the same pool comes after the skipped job in the queue.
  EXPECT_EQ(Deadline::run<int>(30.0, &pool, [](const auto&) { return 3; }), 3);
  // The third run's 3 shows the worker is past the second job, so a flag still false means that
  // job was skipped, not merely late.
  EXPECT_FALSE(secondRan);
}

TEST(DeadlineTest, WorkEndingAtTheTimersMomentGivesOneOutcome) {
  Deadline::Pool pool(4);
  constexpr int kRuns = 1000;
  std::atomic<int> outcomes = 0;
  std::atomic<int> values = 0;
  std::latch done(kRuns);
  for (int i = 0; i < kRuns; ++i) {
    // The limit and the sleep are both 1 ms, so that the timer and the finished work compete to
    // settle the run.
    Deadline::run<int>(
        0.001, &pool,
        [](const auto&) {
          std::this_thread::sleep_for(1ms);
          return 1;
        },
        {},
        [&](std::optional<int> value) {
          ++outcomes;
          if (value) ++values;
          done.count_down();
        });
  }
  done.wait();
  // Gives a second outcome for the same run time to arrive; it would push the count past 1000.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(outcomes, kRuns);
  // Either side may win a run, so the number of values is only bounded, not fixed.
  EXPECT_LE(values, kRuns);
}

}  // namespace
}  // namespace crandle
