// The gate of an update run: one body at a time, in arrival order.

#include "RimvaleCore/updates/swap_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace rimvale {
namespace {

TEST(SwapGateTest, GivesTheBodysResult) {
  SwapGate gate;
  EXPECT_EQ(gate.serial([] { return 7; }), 7);
  EXPECT_EQ(gate.serial([] { return std::string("again"); }), "again");
}

TEST(SwapGateTest, BodiesGoOneAtATimeInArrivalOrder) {
  SwapGate gate;
  std::atomic<int> inside = 0;
  std::atomic<int> most = 0;
  std::mutex lock;
  std::vector<int> order;
  std::promise<void> release;
  std::promise<void> holding;
  std::thread first([&] {
    gate.serial([&] {
      holding.set_value();
      release.get_future().wait();
    });
  });
  holding.get_future().wait();
  std::vector<std::thread> others;
  for (int i = 1; i <= 4; ++i) {
    others.emplace_back([&, i] {
      gate.serial([&] {
        most = std::max(most.load(), ++inside);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        {
          const std::lock_guard guard(lock);
          order.push_back(i);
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
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(most, 1);
}

TEST(SwapGateTest, ABodyThatThrowsLeavesTheGateOpen) {
  SwapGate gate;
  EXPECT_THROW(gate.serial([]() -> int { throw std::runtime_error("body"); }), std::runtime_error);
  EXPECT_EQ(gate.serial([] { return 1; }), 1);
}

}  // namespace
}  // namespace rimvale
