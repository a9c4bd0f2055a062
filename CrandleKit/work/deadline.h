#ifndef TARVIK_CRANDLEKIT_WORK_DEADLINE_H_
#define TARVIK_CRANDLEKIT_WORK_DEADLINE_H_

// Synchronous work run under a time limit: its value, or nothing when the limit passes first.
// The work itself is never interrupted: at the limit the caller stops waiting, and the work
// finishes on its own thread and its value is thrown away. Work and timers hold the shared
// state by shared_ptr, so nothing they refer to dangles after a time-out.
//
// Threads run at normal priority. One timer thread serves every limit of the process.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "base/mutex.h"

namespace crandle {

class Deadline {
 public:
  Deadline() = delete;

  // A fixed set of `width` threads that take jobs from one first-in first-out queue. Dropping
  // the pool cancels nothing: its threads run the jobs already queued, then end.
  class Pool {
   public:
    explicit Pool(std::size_t width);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void add(std::function<void()> job);

   private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
  };

  // Runs `work` on a thread of its own and waits at most `seconds` for its value. A limit of
  // zero or less gives nothing unless the work is already done. A wait that times out leaves
  // that thread running until the work returns.
  template <class T>
  static std::optional<T> wait(double seconds, std::function<T()> work);

  // Runs `work` on `pool` (or on a thread of its own without one) under a limit of `seconds`
  // and hands the outcome to `completion` exactly once: the work's value, or nothing when the
  // limit passed or `cancel` was requested first. `completion` never runs under a lock; it
  // runs on the thread that settled the outcome (the work's, the timer's or the one that
  // cancelled). The work is given `expired`, which turns true at the limit or on cancellation
  // and stays true; work still queued by then is never run.
  template <class T>
  static void run(double seconds, Pool* pool, std::function<T(const std::function<bool()>&)> work,
                  std::stop_token cancel, std::function<void(std::optional<T>)> completion);

  // `run`, waiting for its outcome.
  template <class T>
  static std::optional<T> run(double seconds, Pool* pool,
                              std::function<T(const std::function<bool()>&)> work,
                              std::stop_token cancel = {});

  // The limits the timer thread still waits for (each run's limit is dropped once its work has
  // ended): for tests that memory stays flat.
  static std::size_t waitingLimits();

 private:
  using Ticket = std::uint64_t;
  // Calls `job` on the shared timer thread once `seconds` have passed (at once for none).
  static Ticket after(double seconds, std::function<void()> job);
  // Drops the job of `ticket` unless it has run or is running.
  static void drop(Ticket ticket);
  // Runs `job` on `pool`, or on a new thread of its own.
  static void schedule(Pool* pool, std::function<void()> job);

  template <class T>
  class Once;
};

// One `run`: settled by the first of the work's value, the timer and the cancellation.
template <class T>
class Deadline::Once {
 public:
  explicit Once(std::function<void(std::optional<T>)> completion)
      : completion_(std::move(completion)) {}

  bool finished() const {
    const base::MutexLock guard(lock_);
    return finished_;
  }

  void finish(std::optional<T> outcome) {
    std::function<void(std::optional<T>)> completion;
    {
      const base::MutexLock guard(lock_);
      if (finished_) return;
      finished_ = true;
      completion = std::move(completion_);
    }
    if (completion) completion(std::move(outcome));
  }

 private:
  mutable base::Mutex lock_;
  bool finished_ TARVIK_GUARDED_BY(lock_) = false;
  std::function<void(std::optional<T>)> completion_ TARVIK_GUARDED_BY(lock_);
};

template <class T>
std::optional<T> Deadline::wait(double seconds, std::function<T()> work) {
  struct Box {
    base::Mutex lock;
    std::condition_variable stored;
    std::optional<T> value TARVIK_GUARDED_BY(lock);
  };
  const auto box = std::make_shared<Box>();
  std::thread([box, work = std::move(work)] {
    T value = work();
    const base::MutexLock guard(box->lock);
    box->value = std::move(value);
    box->stored.notify_all();
  }).detach();
  base::MutexLock held(box->lock);
  if (seconds > 0) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(seconds));
    while (!box->value && held.waitUntil(box->stored, end)) continue;
  }
  return std::move(box->value);
}

template <class T>
void Deadline::run(double seconds, Pool* pool, std::function<T(const std::function<bool()>&)> work,
                   std::stop_token cancel, std::function<void(std::optional<T>)> completion) {
  const auto once = std::make_shared<Once<T>>(std::move(completion));
  const std::weak_ptr<Once<T>> weak = once;
  auto onCancel = [weak] {
    if (const auto alive = weak.lock()) alive->finish(std::nullopt);
  };
  using Registration = std::stop_callback<decltype(onCancel)>;
  // Held by the job and the timer, so it is never destroyed by the cancelling thread.
  const auto registration = std::make_shared<Registration>(cancel, onCancel);
  if (once->finished()) return;
  // The limit is set first, so the work, however quick, always finds it to drop: a finished
  // run keeps nothing waiting until its limit.
  const Ticket limit = after(seconds, [once, registration] { once->finish(std::nullopt); });
  schedule(pool, [once, registration, limit, work = std::move(work)] {
    if (!once->finished()) {
      const std::function<bool()> expired = [once] { return once->finished(); };
      once->finish(work(expired));
    }
    drop(limit);
  });
}

template <class T>
std::optional<T> Deadline::run(double seconds, Pool* pool,
                               std::function<T(const std::function<bool()>&)> work,
                               std::stop_token cancel) {
  const auto outcome = std::make_shared<std::promise<std::optional<T>>>();
  auto settled = outcome->get_future();
  run<T>(seconds, pool, std::move(work), std::move(cancel),
         [outcome](std::optional<T> value) { outcome->set_value(std::move(value)); });
  return settled.get();
}

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_WORK_DEADLINE_H_
