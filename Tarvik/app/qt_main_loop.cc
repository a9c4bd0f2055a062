/*
 * Runs posted actions and timers through Qt's event loop, and work through the global thread pool.
 * `uptime` counts seconds from the loop's construction on a clock of its own.
 */
#include "Tarvik/app/qt_main_loop.h"

#include <QThreadPool>
#include <QTimer>
#include <cmath>

namespace tarvik {

namespace {

class QtLoopTimer final : public LoopTimer {
 public:
  QtLoopTimer(QObject* context, double seconds, std::function<void()> action)
      : timer_(new QTimer(context)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_, &QTimer::timeout, timer_, [timer = timer_, action] {
      timer->deleteLater();
      action();
    });
    // Rounded up so that a wait is not cut short: 0.0004 s becomes 1 ms. Negative waits become 0,
    // and the cap keeps the value within an int.
    const double millis = std::ceil(std::max(seconds, 0.0) * 1000);
    timer_->start(static_cast<int>(std::min(millis, 2'000'000'000.0)));
  }
  ~QtLoopTimer() override {
    // Destroying the handle cancels a pending action. The pointer is null if the timer has already
    // been deleted, after firing or along with its context.
    if (timer_) {
      timer_->stop();
      timer_->deleteLater();
    }
  }

 private:
  QPointer<QTimer> timer_;
};

}  // namespace

QtMainLoop::QtMainLoop(QObject* context) : context_(context) { clock_.start(); }

void QtMainLoop::post(std::function<void()> action) {
  const QPointer<QObject> context = context_;
  if (!context) return;
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

std::unique_ptr<LoopTimer> QtMainLoop::after(double seconds, std::function<void()> action) {
  return std::make_unique<QtLoopTimer>(context_, seconds, std::move(action));
}

double QtMainLoop::uptime() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

PoolWorkers::~PoolWorkers() { QThreadPool::globalInstance()->waitForDone(); }

void PoolWorkers::run(std::function<void()> work) {
  QThreadPool::globalInstance()->start(std::move(work));
}

bool PoolWorkers::endedWithin(std::chrono::milliseconds limit) {
  return QThreadPool::globalInstance()->waitForDone(static_cast<int>(limit.count()));
}

}  // namespace tarvik
