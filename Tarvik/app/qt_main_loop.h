#ifndef TARVIK_TARVIK_APP_QT_MAIN_LOOP_H_
#define TARVIK_TARVIK_APP_QT_MAIN_LOOP_H_

// The model's executor in the program: Qt's event loop on the main thread, with queued
// invokes for posted actions, single-shot timers, and the global thread pool as its workers.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <chrono>

#include "Tarvik/model/main_loop.h"

namespace tarvik {

class QtMainLoop final : public MainLoop {
 public:
  // Actions run in the thread of `context` (the main thread's application object); once the
  // context is gone, posted actions and timers are dropped.
  explicit QtMainLoop(QObject* context);

  void post(std::function<void()> action) override;
  std::unique_ptr<LoopTimer> after(double seconds, std::function<void()> action) override;
  double uptime() const override;

 private:
  QPointer<QObject> context_;
  QElapsedTimer clock_;
};

// Work still running when the workers go is waited for, so that nothing it posts reaches a loop
// that has gone.
class PoolWorkers final : public Workers {
 public:
  PoolWorkers() = default;
  PoolWorkers(const PoolWorkers&) = delete;
  PoolWorkers& operator=(const PoolWorkers&) = delete;
  ~PoolWorkers() override;

  void run(std::function<void()> work) override;
  // Waits for the work under way for at most `limit`; true when it all ended.
  bool endedWithin(std::chrono::milliseconds limit);
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_QT_MAIN_LOOP_H_
