/*
 * A watcher thread sleeps until the deadline or the destructor, whichever comes first, and cancels
 * only for the deadline.
 */
#include "platform/cancel_deadline.h"

#include <algorithm>

#include "platform/gio_library.h"

namespace platform {

CancelDeadline::CancelDeadline(std::chrono::milliseconds timeOut)
    : end_(std::chrono::steady_clock::now() + timeOut),
      cancellable_(gio::api().cancellable_new()),
      watcher_([this] { watch(); }) {}

CancelDeadline::~CancelDeadline() {
  {
    const base::MutexLock guard(lock_);
    finished_ = true;
  }
  wake_.notify_all();
  watcher_.join();
  // Released only after the join, since the watcher may be cancelling it until then.
  gio::api().object_unref(cancellable_);
}

int CancelDeadline::remainingMilliseconds() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      end_ - std::chrono::steady_clock::now());
  // Half a millisecond left counts as 0 and gives 1; 90 seconds give 60,000.
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 1, 60'000));
}

void CancelDeadline::watch() {
  base::MutexLock lock(lock_);
  while (!finished_ && lock.waitUntil(wake_, end_)) continue;
  if (!finished_) gio::api().cancellable_cancel(cancellable_);
}

}  // namespace platform
