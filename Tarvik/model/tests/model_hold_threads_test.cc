// The hold queue with jobs on threads of their own: one job at a time, a quick one handed back
// at once, a slow one later from the loop exactly once, a hold pressed while a job runs
// ignored, a put back made meanwhile run after it, and expiry that never queues a second
// deletion of the same files, and a startup watch heard while a job moves files that looks
// only once the job has ended. The watches are made on the threads too, so that folders that
// do not answer never hold the main thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <semaphore>
#include <thread>

#include "Tarvik/model/tests/hold_fixture.h"
#include "TarvikCore/testing/english_catalog.h"  // the catalog texts the hold messages use
#include "TarvikCore/tests/startup_item_maker.h"

namespace tarvik {
namespace {

using testing::ThreadWorkers;

class HoldThreadsTest : public testing::ModelHoldTest {
 protected:
  std::shared_ptr<TarvikModel> onThreads() {
    return TarvikModel::make(testing::testContext(), sources, {}, system.calls(), loop, threads,
                             {.app = app, .computer = computer});
  }

  // A model on threads whose finished quick scan found `finding`.
  std::shared_ptr<TarvikModel> scannedOnThreads(const FileFinding& finding) {
    report.findings = {finding};
    auto model = onThreads();
    model->startScan(ScanPlan::quick(), false);
    turnUntil([&] { return std::holds_alternative<ScanPhase::Done>(model->scanPhase->value); });
    return model;
  }

  // Turns the loop until `done` holds, letting the threads work in between.
  void turnUntil(const std::function<bool()>& done) {
    while (!done()) {
      loop.runUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    loop.runUntilIdle();
  }

  // Queues a job that waits for `gate` before it gives back `result` to `then`.
  template <typename T>
  static void gatedJob(TarvikModel& model, std::shared_ptr<std::binary_semaphore> gate, T result,
                       std::function<void(const T&)> then) {
    model.enqueueHoldJob<T>(
        [gate, result](const HoldingStore&) {
          if (gate) gate->acquire();
          return result;
        },
        std::move(then));
  }

  ThreadWorkers threads;  // declared last: joined before the fixture's loop goes
};

TEST_F(HoldThreadsTest, JobsRunOneAtATimeAndASlowOneIsHandedBackLaterExactlyOnce) {
  const auto model = onThreads();
  std::vector<std::string> order;
  const auto note = [&order](const std::string& done) { order.push_back(done); };
  auto gate = std::make_shared<std::binary_semaphore>(0);
  gatedJob<std::string>(*model, gate, "slow", note);
  gatedJob<std::string>(*model, nullptr, "next", note);
  EXPECT_TRUE(order.empty()) << "the slow job comes back later";
  EXPECT_TRUE(*model->holdingBusy);
  EXPECT_EQ(model->holdQueue.size(), 2u);
  gate->release();
  turnUntil([&] { return order.size() >= 2; });
  EXPECT_EQ(order, (std::vector<std::string>{"slow", "next"}));
  EXPECT_FALSE(*model->holdingBusy);
  EXPECT_TRUE(model->holdQueue.empty());
}

TEST_F(HoldThreadsTest, AHoldPressedWhileAJobRunsIsIgnored) {
  const auto model = scannedOnThreads(planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n"));
  auto gate = std::make_shared<std::binary_semaphore>(0);
  gatedJob<int>(*model, gate, 0, [](const int&) {});
  model->holdTickedFindings();
  EXPECT_EQ(model->holdQueue.size(), 1u) << "ignored while busy";
  gate->release();
  turnUntil([&] { return !*model->holdingBusy; });
  EXPECT_TRUE(model->held->empty());
}

TEST_F(HoldThreadsTest, AQuickJobIsHandedBackBeforeItsCallReturns) {
  const auto model = onThreads();
  bool done = false;
  gatedJob<int>(*model, nullptr, 1, [&done](const int&) { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(*model->holdingBusy);
}

TEST_F(HoldThreadsTest, APutBackMadeWhileAJobRunsRunsAfterIt) {
  const FileFinding a = planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n");
  const auto model = scannedOnThreads(a);
  model->holdTickedFindings();
  model->holdTickedFindings();
  turnUntil([&] { return !*model->holdingBusy; });
  ASSERT_EQ(model->held->size(), 1u) << "pressed twice, held once";

  auto gate = std::make_shared<std::binary_semaphore>(0);
  std::optional<std::size_t> heldWhenTheJobEnded;
  gatedJob<int>(*model, gate, 0, [&](const int&) { heldWhenTheJobEnded = model->held->size(); });
  model->putBackHeld(model->held->front());
  EXPECT_EQ(model->holdQueue.size(), 2u);
  gate->release();
  turnUntil([&] { return !*model->holdingBusy; });
  EXPECT_EQ(heldWhenTheJobEnded, 1u);
  EXPECT_TRUE(model->held->empty());
  EXPECT_TRUE(std::filesystem::exists(mac.host(a.path).string()));
}

// Pressing Hold asks nothing of the Mac on the loop's thread, where a Mac that stopped answering
// would hold up the window: the helper's state (it looks at the folders on the way to the Mac
// folder) is read on the job's worker, and whether the disk is read-only is as the last look
// found it.
TEST_F(HoldThreadsTest, AHoldReadsTheHelpersStateOnItsWorkerAndAsksNoDiskOnTheLoop) {
  const auto model = scannedOnThreads(planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n"));
  const std::thread::id loopThread = std::this_thread::get_id();
  std::atomic<int> onLoop = 0;
  std::atomic<int> onWorker = 0;
  const auto note = [&, loopThread] {
    ++(std::this_thread::get_id() == loopThread ? onLoop : onWorker);
  };
  model->system.helperStatus = [note, status = model->system.helperStatus] {
    note();
    return status();
  };
  model->system.helperBlockedBy = [note, blockedBy = model->system.helperBlockedBy] {
    note();
    return blockedBy();
  };
  model->sources.macReadOnly = [note] {
    note();
    return false;
  };
  model->holdTickedFindings();
  turnUntil([&] { return !*model->holdingBusy; });
  EXPECT_EQ(model->held->size(), 1u);
  EXPECT_EQ(onLoop, 0);
  EXPECT_EQ(onWorker, 2) << "the helper's state and what blocks it, once";
}

TEST_F(HoldThreadsTest, ExpiryQueuesNoSecondDeletionOfFilesAlreadyBeingDeleted) {
  const auto model = scannedOnThreads(planted("Users/ann/Downloads/a.sh", "#!/bin/sh\na\n"));
  model->holdTickedFindings();
  turnUntil([&] { return !*model->holdingBusy; });
  ASSERT_EQ(model->held->size(), 1u);
  *now = now->addingSeconds(31 * 86'400);

  auto gate = std::make_shared<std::binary_semaphore>(0);
  gatedJob<int>(*model, gate, 0, [](const int&) {});
  model->expireHeldItems();
  model->expireHeldItems();
  model->confirmDeleteForGood(*model->held);
  (*model->confirming)->run();
  EXPECT_EQ(model->holdQueue.size(), 2u) << "one deletion behind the running job";
  gate->release();
  turnUntil([&] { return !*model->holdingBusy; });
  EXPECT_TRUE(model->held->empty());
  EXPECT_EQ(std::ranges::count(logKinds(*model), LogEntry::Kind::deleted), 1);
  EXPECT_TRUE(model->deletingHeld.empty());
}

// A watch that only keeps what the model gives it to call.
class HeldWatch final : public WatchHandle {
 public:
  void stop() override {}
};

TEST_F(HoldThreadsTest, AStartupWatchHeardWhileAJobMovesFilesLooksOnceTheJobEnds) {
  // A group put back: its property list is back first, its program a moment later.
  const std::string plist = "/Users/ann/Library/LaunchAgents/com.dev.agent.plist";
  std::atomic<int> filesBack = 0;
  sources.items = [&filesBack, plist] {
    if (filesBack == 0) return StartupRead{};
    StartupItem item = testing::agent(plist, "/Users/ann/bin/agent");
    if (filesBack == 1) item.programExists = false, item.signature = std::nullopt;
    return StartupRead{.items = {item}};
  };
  std::function<void()> heard;
  sources.watchStartup = [&heard](std::function<void()> changed) {
    heard = std::move(changed);
    return std::make_shared<HeldWatch>();
  };
  const auto model = onThreads();
  model->startStartupWatch();
  turnUntil([&] { return model->startupWatch != nullptr; });
  model->lookAtStartup();
  turnUntil([&] { return !*model->looking; });

  auto gate = std::make_shared<std::binary_semaphore>(0);
  std::binary_semaphore halfway(0);
  model->enqueueHoldJob<int>(
      [&](const HoldingStore&) {
        filesBack = 1;
        heard();
        halfway.release();
        gate->acquire();
        filesBack = 2;
        return 0;
      },
      [](const int&) {});
  halfway.acquire();
  loop.runUntilIdle();
  turnUntil([&] { return !*model->looking; });
  EXPECT_TRUE(model->log->empty()) << "no look while the job moves files";

  gate->release();
  turnUntil([&] { return !*model->holdingBusy && !*model->looking; });
  EXPECT_EQ(logKinds(*model), std::vector<LogEntry::Kind>{LogEntry::Kind::startupAdded});
  model->lookAtStartup();
  turnUntil([&] { return !*model->looking; });
  EXPECT_EQ(logKinds(*model), std::vector<LogEntry::Kind>{LogEntry::Kind::startupAdded})
      << "the item was read whole, so a later look finds it unchanged";
}

// Listing the watched folders takes as long as their volume answers, over a stalled file
// system for ever: the main thread goes on meanwhile, and the watches run once made.
TEST_F(HoldThreadsTest, TheWatchesAreMadeOffTheMainThreadWhileTheirFoldersDoNotAnswer) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::atomic<bool> listedOnMain = false;
  std::atomic<int> listing = 0;
  std::counting_semaphore<2> answer(0);
  const auto listFolders = [&] {
    // Made on the main thread, the test fails here rather than hangs.
    if (std::this_thread::get_id() == mainThread) {
      listedOnMain = true;
      return;
    }
    ++listing;
    answer.acquire();
  };
  sources.watchDownloads = [&](Sources::PathsHeard) {
    listFolders();
    return std::make_shared<HeldWatch>();
  };
  sources.watchStartup = [&](std::function<void()>) {
    listFolders();
    return std::make_shared<HeldWatch>();
  };
  const auto model = onThreads();
  model->beginWatching();
  EXPECT_FALSE(listedOnMain);
  turnUntil([&] { return listing == 2; });
  model->lookAtStartup();
  turnUntil([&] { return !*model->looking; });
  EXPECT_TRUE(model->checkedAt->has_value()) << "a look ran while the folders did not answer";
  EXPECT_EQ(model->downloadWatch, nullptr);
  EXPECT_EQ(model->startupWatch, nullptr);

  answer.release(2);
  turnUntil([&] { return model->downloadWatch && model->startupWatch; });
}

}  // namespace
}  // namespace tarvik
