#include "CrandleKit/work/deadline.h"

#include <deque>
#include <map>

namespace crandle {
namespace {

using Clock = std::chrono::steady_clock;

// The one timer thread of the process: jobs by the moment they are due, in the order added
// for equal moments.
class TimerThread {
 public:
  static TimerThread& shared() {
    // Kept for the life of the process: its thread never ends.
    static TimerThread* timer = new TimerThread;
    return *timer;
  }

  void after(Clock::duration delay, std::function<void()> job) {
    const std::lock_guard guard(lock_);
    due_.emplace(Clock::now() + delay, std::move(job));
    changed_.notify_one();
  }

 private:
  TimerThread() {
    std::thread([this] { loop(); }).detach();
  }

  void loop() {
    std::unique_lock held(lock_);
    for (;;) {
      if (due_.empty()) {
        changed_.wait(held);
        continue;
      }
      const auto first = due_.begin();
      if (first->first > Clock::now()) {
        changed_.wait_until(held, first->first);
        continue;
      }
      std::function<void()> job = std::move(first->second);
      due_.erase(first);
      held.unlock();
      job();
      job = nullptr;
      held.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::multimap<Clock::time_point, std::function<void()>> due_;
};

}  // namespace

struct Deadline::Pool::Queue {
  std::mutex lock;
  std::condition_variable added;
  std::deque<std::function<void()>> jobs;
  bool closing = false;

  void work() {
    std::unique_lock held(lock);
    for (;;) {
      added.wait(held, [this] { return closing || !jobs.empty(); });
      if (jobs.empty()) return;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      held.unlock();
      job();
      job = nullptr;
      held.lock();
    }
  }
};

Deadline::Pool::Pool(std::size_t width) : queue_(std::make_shared<Queue>()) {
  for (std::size_t i = 0; i < std::max<std::size_t>(width, 1); ++i) {
    std::thread([queue = queue_] { queue->work(); }).detach();
  }
}

Deadline::Pool::~Pool() {
  const std::lock_guard guard(queue_->lock);
  queue_->closing = true;
  queue_->added.notify_all();
}

void Deadline::Pool::add(std::function<void()> job) {
  const std::lock_guard guard(queue_->lock);
  queue_->jobs.push_back(std::move(job));
  queue_->added.notify_one();
}

void Deadline::after(double seconds, std::function<void()> job) {
  const auto delay = seconds > 0 ? std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(std::min(seconds, 1e9)))
                                 : Clock::duration::zero();
  TimerThread::shared().after(delay, std::move(job));
}

void Deadline::schedule(Pool* pool, std::function<void()> job) {
  if (pool != nullptr) {
    pool->add(std::move(job));
  } else {
    std::thread(std::move(job)).detach();
  }
}

}  // namespace crandle
