/*
 * Checks a byte budget that threads share: take blocks until the share fits beside those held, and
 * the share's destructor gives the bytes back. A share above the whole budget is let in alone, so
 * it can't wait forever. Atomics record who got in when, and held() must end at 0.
 */
#include "TarvikCore/scan/read_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace tarvik {
namespace {

TEST(ReadBudgetTest, AShareWaitsUntilItFitsBesideTheOthers) {
  ReadBudget budget(100);
  std::atomic<bool> release = false;
  std::atomic<bool> released = false;
  std::thread holder([&] {
    const ReadBudget::Share share = budget.take(60);
    while (!release) std::this_thread::yield();
    // Set before share is destroyed, so a thread let in afterwards sees true.
    released = true;
  });
  while (budget.held() != 60) std::this_thread::yield();
  { const ReadBudget::Share fits = budget.take(40); }  // fits beside the 60 at once

  std::atomic<bool> waitedForTheHolder = false;
  std::thread waiter([&] {
    const ReadBudget::Share share = budget.take(50);
    waitedForTheHolder = released.load();
  });
  // Gives the waiter time to reach take while 60 is held; 60 + 50 is over 100, so it must block.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  release = true;
  holder.join();
  waiter.join();
  EXPECT_TRUE(waitedForTheHolder);
  EXPECT_EQ(budget.held(), 0);
}

TEST(ReadBudgetTest, AShareAboveTheWholeBudgetGoesAheadAlone) {
  ReadBudget budget(100);
  {
    const ReadBudget::Share large = budget.take(500);
    EXPECT_EQ(budget.held(), 500);
  }
  EXPECT_EQ(budget.held(), 0);
}

TEST(ReadBudgetTest, EightWorkersWithSharesAboveAndBelowTheBudgetAllFinishWithinIt) {
  ReadBudget budget(100);
  std::atomic<std::int64_t> held = 0;
  std::atomic<int> overdrawn = 0;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 8; ++worker) {
    workers.emplace_back([&, worker] {
      for (int read = 0; read < 300; ++read) {
        const std::int64_t bytes = (read + worker) % 7 == 0 ? 150 : 10 + 15 * ((read + worker) % 4);
        const ReadBudget::Share share = budget.take(bytes);
        // Within the budget, or one share above it held alone.
        if (const std::int64_t now = held += bytes; now > 100 && now != bytes) ++overdrawn;
        std::this_thread::yield();
        // Lowered before the share goes, so this count can't exceed the budget's own.
        held -= bytes;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(overdrawn, 0);
  EXPECT_EQ(budget.held(), 0);
}

}  // namespace
}  // namespace tarvik
