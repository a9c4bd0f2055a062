// The hold queue with jobs on threads of their own: one job at a time, a quick one handed back
// at once, a slow one later from the loop exactly once, a hold pressed while a job runs
// ignored, and a put back made meanwhile run after it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <semaphore>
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
  auto gate = std::make_shared<std::binary_semaphore>(0);
  const auto job = [&](std::string name, std::shared_ptr<std::binary_semaphore> wait) {
    model->enqueueHoldJob<std::string>(
        [name, wait](const Holding&) {
          if (wait) wait->acquire();
          return name;
        },
        [&order](const std::string& done) { order.push_back(done); });
  };
  job("slow", gate);
  job("next", nullptr);
  EXPECT_TRUE(order.empty()) << "the slow job comes back later";
  EXPECT_TRUE(*model->holdingBusy);
  EXPECT_EQ(model->holdQueue.size(), 2u);
  gate->release();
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
  auto gate = std::make_shared<std::binary_semaphore>(0);
  model->enqueueHoldJob<int>(
      [gate](const Holding&) {
        gate->acquire();
        return 0;
      },
      [](const int&) {});
  model->holdTickedFindings();
  EXPECT_EQ(model->holdQueue.size(), 1u) << "ignored while busy";
  gate->release();
  while (*model->holdingBusy) {
    loop.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(model->held->empty());
}

TEST_F(ModelHoldTest, AQuickJobIsHandedBackBeforeItsCallReturns) {
  ThreadWorkers threads;
  const auto model = TarvikModel::make(testing::testContext(), sources, {}, system.calls(), loop,
                                       threads, {.app = app, .computer = computer});
  bool done = false;
  model->enqueueHoldJob<int>([](const Holding&) { return 1; },
                             [&done](const int&) { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(*model->holdingBusy);
}

TEST_F(ModelHoldTest, APutBackMadeWhileAJobRunsRunsAfterIt) {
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
  model->holdTickedFindings();
  model->holdTickedFindings();
  while (*model->holdingBusy) {
    loop.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(model->held->size(), 1u) << "pressed twice, held once";

  auto gate = std::make_shared<std::binary_semaphore>(0);
  std::optional<std::size_t> heldWhenTheJobEnded;
  model->enqueueHoldJob<int>(
      [gate](const Holding&) {
        gate->acquire();
        return 0;
      },
      [&](const int&) { heldWhenTheJobEnded = model->held->size(); });
  model->putBackHeld(model->held->front());
  EXPECT_EQ(model->holdQueue.size(), 2u);
  gate->release();
  while (*model->holdingBusy) {
    loop.runUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(heldWhenTheJobEnded, 1u);
  EXPECT_TRUE(model->held->empty());
  EXPECT_TRUE(std::filesystem::exists(a.path.string()));
}

}  // namespace
}  // namespace tarvik
