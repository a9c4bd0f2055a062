// The hold queue with jobs on threads of their own: one job at a time, a slow one handed back
// later from the loop exactly once, and a hold pressed while a job runs ignored.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Tarvik/model/tests/english_catalog.h"
#include "Tarvik/model/tests/hold_fixture.h"

namespace tarvik {
namespace {

using testing::ModelHoldTest;
using testing::ThreadWorkers;

TEST_F(ModelHoldTest, JobsRunOneAtATimeAndASlowOneIsHandedBackLaterExactlyOnce) {
  ThreadWorkers threads;
  const auto model = TarvikModel::make(testing::testContext(), sources, {}, system.calls(), loop,
                                       threads, {.app = app, .computer = computer});
  std::vector<std::string> order;
  const auto job = [&](std::string name, int milliseconds) {
    model->enqueueHoldJob<std::string>(
        [name, milliseconds](const Holding&) {
          std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
          return name;
        },
        [&order](const std::string& done) { order.push_back(done); });
  };
  job("slow", 200);
  job("next", 0);
  EXPECT_TRUE(order.empty()) << "the slow job comes back later";
  EXPECT_TRUE(*model->holdingBusy);
  EXPECT_EQ(model->holdQueue.size(), 2u);
  while (order.size() < 2) {
    loop.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"slow", "next"}));
  EXPECT_FALSE(*model->holdingBusy);
  EXPECT_TRUE(model->holdQueue.empty());
}

TEST_F(ModelHoldTest, AHoldPressedWhileAJobRunsIsIgnored) {
  ThreadWorkers threads;
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  report.findings = {a};
  const auto model = TarvikModel::make(testing::testContext(), sources, {}, system.calls(), loop,
                                       threads, {.app = app, .computer = computer});
  model->startScan(ScanPlan::quick(), false);
  while (!std::holds_alternative<ScanPhase::Done>(model->scanPhase->value)) {
    loop.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  model->enqueueHoldJob<int>(
      [](const Holding&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return 0;
      },
      [](const int&) {});
  model->holdTickedFindings();
  EXPECT_EQ(model->holdQueue.size(), 1u) << "ignored while busy";
  while (*model->holdingBusy) {
    loop.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(model->held->empty());
}

}  // namespace
}  // namespace tarvik
