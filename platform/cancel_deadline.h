#ifndef TARVIK_PLATFORM_CANCEL_DEADLINE_H_
#define TARVIK_PLATFORM_CANCEL_DEADLINE_H_

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "base/mutex.h"

namespace platform {

// A GLib cancellable that a watcher thread cancels once the time is up, so that every blocking
// GIO call made with it (finding a bus, connecting, each request) ends within one time-out,
// whatever the peer does. Ending the deadline stops the watcher. Only where gio::ready().
class CancelDeadline {
 public:
  explicit CancelDeadline(std::chrono::milliseconds timeOut);
  ~CancelDeadline();
  CancelDeadline(const CancelDeadline&) = delete;
  CancelDeadline& operator=(const CancelDeadline&) = delete;

  GCancellable* cancellable() const { return cancellable_; }
  // What is left of the time, in whole milliseconds, at least 1 and at most 60,000.
  int remainingMilliseconds() const;

 private:
  void watch();

  const std::chrono::steady_clock::time_point end_;
  base::Mutex lock_;
  std::condition_variable wake_;
  bool finished_ TARVIK_GUARDED_BY(lock_) = false;
  GCancellable* const cancellable_;
  std::thread watcher_;  // last, so that it starts when everything it uses is made
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_CANCEL_DEADLINE_H_
