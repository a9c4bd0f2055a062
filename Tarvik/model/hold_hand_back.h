#ifndef TARVIK_TARVIK_MODEL_HOLD_HAND_BACK_H_
#define TARVIK_TARVIK_MODEL_HOLD_HAND_BACK_H_

// Carries one hold job's result from the job's thread to the loop's thread exactly once: the
// loop's short wait and the later posted delivery both ask, and only the first gets it.

#include <mutex>
#include <optional>
#include <utility>

namespace tarvik {

template <class T>
class HoldHandBack {
 public:
  // Called once, by the job.
  void store(T value) {
    const std::lock_guard hold(lock_);
    value_ = std::move(value);
  }

  // The stored result the first time it is asked for once stored; nothing before and after.
  // The caller runs the completion with no lock held.
  std::optional<T> take() {
    const std::lock_guard hold(lock_);
    if (taken_ || !value_) return std::nullopt;
    taken_ = true;
    return std::exchange(value_, std::nullopt);
  }

 private:
  std::mutex lock_;
  std::optional<T> value_;
  bool taken_ = false;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_HOLD_HAND_BACK_H_
