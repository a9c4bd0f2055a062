#ifndef TARVIK_TARVIK_MODEL_MANUAL_LOOP_H_
#define TARVIK_TARVIK_MODEL_MANUAL_LOOP_H_

// The test form of the model's executor: time moves only when told, and posted actions run
// only when the test lets them. Workers that run their work at once on the caller's thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Tarvik/model/main_loop.h"
#include "base/mutex.h"

namespace tarvik {

class ManualLoop final : public MainLoop {
 public:
  void post(std::function<void()> action) override;
  std::unique_ptr<LoopTimer> after(double seconds, std::function<void()> action) override;
  double uptime() const override { return now_; }

  // Runs posted actions, those they post included, until none is left.
  void runUntilIdle();
  // Moves time on by `seconds`: runs what is posted, then each timer that falls due in the
  // order of its time (ties in the order they were set), with `uptime()` at its time and
  // what it posts run before the next timer; ends at the new time with nothing posted left.
  void advance(double seconds);
  // Timers set and neither run nor dropped.
  std::size_t pendingTimers() const;

  struct Entry;

 private:
  std::shared_ptr<Entry> nextDue(double until) const;

  double now_ = 0;
  std::uint64_t setCount_ = 0;
  std::vector<std::shared_ptr<Entry>> timers_;
  mutable base::Mutex postedLock_;
  std::deque<std::function<void()>> posted_ TARVIK_GUARDED_BY(postedLock_);
};

class InlineWorkers final : public Workers {
 public:
  void run(std::function<void()> work) override { work(); }
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_MANUAL_LOOP_H_
