// The program's executor: posted actions and timers on Qt's event loop, work on the pool.

#include "Tarvik/app/qt_main_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>

#include "CrandleUI/testing/screenshot.h"

namespace tarvik {
namespace {

TEST(QtMainLoopTest, PostedActionsAndTimersRunOnTheLoopsThread) {
  crandle::ui::testing::ensureApplication();
  QObject context;
  QtMainLoop loop(&context);
  PoolWorkers workers;
  std::vector<std::string> ran;
  std::atomic<bool> offThread = false;
  workers.run([&] {
    offThread = QThread::currentThread() != context.thread();
    loop.post([&] { ran.push_back(QThread::currentThread() == context.thread() ? "main" : "?"); });
  });
  const double start = loop.uptime();
  auto timer = loop.after(0.05, [&] { ran.push_back("timer"); });
  auto dropped = loop.after(0.01, [&] { ran.push_back("dropped"); });
  dropped.reset();
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return ran.size() == 2; }));
  EXPECT_TRUE(offThread);
  EXPECT_EQ(ran, (std::vector<std::string>{"main", "timer"}));
  // Qt's precise timers keep to the millisecond.
  EXPECT_GE(loop.uptime() - start, 0.05 - 0.001);
}

TEST(QtMainLoopTest, NothingRunsOnceTheContextIsGone) {
  crandle::ui::testing::ensureApplication();
  auto context = std::make_unique<QObject>();
  QtMainLoop loop(context.get());
  bool ran = false;
  auto timer = loop.after(0, [&] { ran = true; });
  loop.post([&] { ran = true; });
  context.reset();
  loop.post([&] { ran = true; });
  crandle::ui::testing::waitFor([] { return false; }, 0.1);
  EXPECT_FALSE(ran);
}

// A quit waits for work under way only so long: work held up in a read that does not return
// is left behind, work that ends is waited for.
TEST(PoolWorkersTest, WorkThatDoesNotEndIsWaitedForOnlySoLong) {
  PoolWorkers workers;
  std::atomic<bool> released = false;
  workers.run([&] { released.wait(false); });
  EXPECT_FALSE(workers.endedWithin(std::chrono::milliseconds(50)));
  released = true;
  released.notify_all();
  EXPECT_TRUE(workers.endedWithin(std::chrono::milliseconds(20'000)));
}

}  // namespace
}  // namespace tarvik
