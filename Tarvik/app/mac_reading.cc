/*
 * Runs the work on its own thread and lets the caller wait for it, first by blocking, then behind
 * a window that polls. Thread and object share one Ending by shared pointer, so a detached thread
 * can still record its end after the object is gone.
 */
#include "Tarvik/app/mac_reading.h"

#include <condition_variable>

#include "CrandleUI/alert_window.h"
#include "TarvikCore/text/words.h"
#include "base/mutex.h"
#include "base/one_line.h"

namespace tarvik {

namespace {

// How often the window asks whether the work ended.
constexpr double kAskEvery = 0.05;

}  // namespace

struct MacReading::Ending {
  base::Mutex lock;
  std::condition_variable changed;
  bool ended TARVIK_GUARDED_BY(lock) = false;

  bool endedWithin(std::chrono::milliseconds patience) {
    base::MutexLock waiting(lock);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The deadline is fixed before the loop, so a wake-up without an end does not lengthen the
    // wait.
    while (!ended && waiting.waitUntil(changed, deadline)) {
    }
    return ended;
  }
  bool endedNow() {
    const base::MutexLock guard(lock);
    return ended;
  }
};

// The thread's lambda copies ending_, which must therefore stay declared before thread_.
MacReading::MacReading(std::function<void()> work)
    : ending_(std::make_shared<Ending>()),
      thread_([ending = ending_, work = std::move(work)]() mutable {
        work();
        // What the work owned goes before its end is told, so nothing of it outlives a wait.
        work = nullptr;
        const base::MutexLock guard(ending->lock);
        ending->ended = true;
        ending->changed.notify_all();
      }) {}

MacReading::~MacReading() {
  if (ending_->endedNow()) {
    thread_.join();
  } else {
    // Destroying a std::thread that is neither joined nor detached would terminate the program.
    thread_.detach();
  }
}

bool MacReading::waited(const std::string& folder, std::chrono::milliseconds patience) const {
  if (ending_->endedWithin(patience)) return true;
  crandle::ui::AlertWindow window(
      {.title = QString::fromStdString(Words::launchWaiting()),
       .message = QString::fromStdString(Words::launchWaitingFor(base::oneLine(folder))),
       .button = QString::fromStdString(Words::launchQuit())});
  return window.runUntil([ending = ending_] { return ending->endedNow(); }, kAskEvery);
}

}  // namespace tarvik
