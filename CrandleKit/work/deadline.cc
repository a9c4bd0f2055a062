#include "CrandleKit/work/deadline.h"

#include <deque>
#include <map>
#include <unordered_map>

namespace crandle {
namespace {

using Clock = std::chrono::steady_clock;

// The one timer thread of the process: jobs by the moment they are due, in the order added
// for equal moments, each found again by its ticket until it runs or is dropped.
class TimerThread {
 public:
  using Ticket = std::uint64_t;

  static TimerThread& shared() {
    // Kept for the life of the process: its thread never ends.
    static TimerThread* timer = new TimerThread;
    return *timer;
  }

  Ticket after(Clock::duration delay, std::function<void()> job) {
    const base::MutexLock guard(lock_);
    const Ticket ticket = ++issued_;
    const auto entry = due_.emplace(Clock::now() + delay, Job{ticket, std::move(job)});
    byTicket_.emplace(ticket, entry);
    // The thread sleeps until the first moment it saw, never later than any entry's but a new
    // first one's, so only a new first entry needs to wake it.
    if (entry == due_.begin()) changed_.notify_one();
    return ticket;
  }

  void drop(Ticket ticket) {
    std::function<void()> dropped;  // destroyed after the lock is given up
    {
      const base::MutexLock guard(lock_);
      const auto found = byTicket_.find(ticket);
      if (found == byTicket_.end()) return;
      dropped = std::move(found->second->second.run);
      due_.erase(found->second);
      byTicket_.erase(found);
    }
  }

  std::size_t waiting() const {
    const base::MutexLock guard(lock_);
    return due_.size();
  }

 private:
  TimerThread() {
    std::thread([this] { loop(); }).detach();
  }

  void loop() {
    base::MutexLock held(lock_);
    for (;;) {
      if (due_.empty()) {
        held.wait(changed_);
        continue;
      }
      const auto first = due_.begin();
      if (const Clock::time_point due = first->first; due > Clock::now()) {
        // A copy: the entry may be dropped while this thread waits.
        held.waitUntil(changed_, due);
        continue;
      }
      std::function<void()> job = std::move(first->second.run);
      byTicket_.erase(first->second.ticket);
      due_.erase(first);
      held.unlock();
      job();
      job = nullptr;
      held.lock();
    }
  }

  struct Job {
    Ticket ticket;
    std::function<void()> run;
  };
  using Due = std::multimap<Clock::time_point, Job>;

  mutable base::Mutex lock_;
  std::condition_variable changed_;
  Due due_ TARVIK_GUARDED_BY(lock_);
  std::unordered_map<Ticket, Due::iterator> byTicket_ TARVIK_GUARDED_BY(lock_);
  Ticket issued_ TARVIK_GUARDED_BY(lock_) = 0;
};

}  // namespace

struct Deadline::Pool::Queue {
  base::Mutex lock;
  std::condition_variable added;
  std::deque<std::function<void()>> jobs TARVIK_GUARDED_BY(lock);
  bool closing TARVIK_GUARDED_BY(lock) = false;

  void work() {
    base::MutexLock held(lock);
    for (;;) {
      while (!closing && jobs.empty()) held.wait(added);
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
  const base::MutexLock guard(queue_->lock);
  queue_->closing = true;
  queue_->added.notify_all();
}

void Deadline::Pool::add(std::function<void()> job) {
  const base::MutexLock guard(queue_->lock);
  queue_->jobs.push_back(std::move(job));
  queue_->added.notify_one();
}

Deadline::Ticket Deadline::after(double seconds, std::function<void()> job) {
  const auto delay = seconds > 0 ? std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(std::min(seconds, 1e9)))
                                 : Clock::duration::zero();
  return TimerThread::shared().after(delay, std::move(job));
}

void Deadline::drop(Ticket ticket) { TimerThread::shared().drop(ticket); }

std::size_t Deadline::waitingLimits() { return TimerThread::shared().waiting(); }

void Deadline::schedule(Pool* pool, std::function<void()> job) {
  if (pool != nullptr) {
    pool->add(std::move(job));
  } else {
    std::thread(std::move(job)).detach();
  }
}

}  // namespace crandle
