// The gate of an update run: one body at a time, in arrival order.

#include "RimvaleCore/updates/swap_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "base/mutex.h"

namespace rimvale {
namespace {

// Sends small bodies through a SwapGate and checks what serial returns, in which order waiting
// threads get in, and that a throw does not keep later bodies out. The ordering test holds the
// gate with one thread, lines up four more behind it and only then lets go.
TEST(SwapGateTest, GivesTheBodysResult) {
  SwapGate gate;
  EXPECT_EQ(gate.serial([] { return 7; }), 7);
  EXPECT_EQ(gate.serial([] { return std::string("again"); }), "again");
}

TEST(SwapGateTest, BodiesGoOneAtATimeInArrivalOrder) {
  SwapGate gate;
  std::atomic<int> inside = 0;
  std::atomic<int> most = 0;
  struct Order {
    base::Mutex lock;
    std::vector<int> entered TARVIK_GUARDED_BY(lock);
  } order;
  std::promise<void> release;
  std::promise<void> holding;
  std::thread first([&] {
    gate.serial([&] {
      holding.set_value();
      release.get_future().wait();
    });
  });
  // Waits until the first body is inside, so the gate is already held when the other threads ask
  // for it.
  holding.get_future().wait();
  std::vector<std::thread> others;
  for (int i = 1; i <= 4; ++i) {
    others.emplace_back([&, i] {
      gate.serial([&] {
        // Two bodies inside at once would make ++inside give 2. The sleep keeps each body inside
        // for 5 ms, which gives such an overlap time to show.
        most = std::max(most.load(), ++inside);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
          const base::MutexLock guard(order.lock);
          order.entered.push_back(i);
        }
        --inside;
      });
    });
    // Each waiter is queued before the next arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  release.set_value();
  first.join();
  for (auto& other : others) other.join();
  const base::MutexLock guard(order.lock);
  EXPECT_EQ(order.entered, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(most, 1);
}

TEST(SwapGateTest, ABodyThatThrowsLeavesTheGateOpen) {
  SwapGate gate;
  EXPECT_THROW(gate.serial([]() -> int { throw std::runtime_error("body"); }), std::runtime_error);
  EXPECT_EQ(gate.serial([] { return 1; }), 1);
}

}  // namespace
}  // namespace rimvale
