#ifndef TARVIK_TARVIK_MODEL_MAIN_LOOP_H_
#define TARVIK_TARVIK_MODEL_MAIN_LOOP_H_

// The one executor the model runs on (the main thread), and the workers its long work goes to.
// Results of the workers come back only through `MainLoop::post`.

#include <functional>
#include <memory>

namespace tarvik {

// A pending timer; dropping it cancels it.
class LoopTimer {
 public:
  virtual ~LoopTimer() = default;
};

class MainLoop {
 public:
  virtual ~MainLoop() = default;

  // Runs `action` on the loop's thread on a later turn. Callable from any thread.
  virtual void post(std::function<void()> action) = 0;
  // Runs `action` on the loop's thread `seconds` from now unless the timer is dropped first.
  // Called on the loop's thread.
  virtual std::unique_ptr<LoopTimer> after(double seconds, std::function<void()> action) = 0;
  // Seconds on a monotonic scale.
  virtual double uptime() const = 0;
};

class Workers {
 public:
  virtual ~Workers() = default;

  // Runs `work` off the loop's thread.
  virtual void run(std::function<void()> work) = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_MAIN_LOOP_H_
