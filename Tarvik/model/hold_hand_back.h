#ifndef TARVIK_TARVIK_MODEL_HOLD_HAND_BACK_H_
#define TARVIK_TARVIK_MODEL_HOLD_HAND_BACK_H_

// Carries one hold job's result from the job's thread to the loop's thread exactly once: the
// loop's short wait and the later posted delivery both ask, and only the first gets it.

#include <optional>
#include <utility>

#include "base/mutex.h"

namespace tarvik {

template <class T>
class HoldHandBack {
 public:
  // Called once, by the job.
  void store(T value) {
    const base::MutexLock hold(lock_);
    value_ = std::move(value);
  }

  // The stored result the first time it is asked for once stored; nothing before and after.
  // The caller runs the completion with no lock held.
  std::optional<T> take() {
    const base::MutexLock hold(lock_);
    if (taken_ || !value_) return std::nullopt;
    taken_ = true;
    return std::exchange(value_, std::nullopt);
  }

 private:
  base::Mutex lock_;
  std::optional<T> value_ TARVIK_GUARDED_BY(lock_);
  bool taken_ TARVIK_GUARDED_BY(lock_) = false;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_HOLD_HAND_BACK_H_
