#ifndef TARVIK_RIMVALECORE_LEFTOVERS_TIMED_READ_H_
#define TARVIK_RIMVALECORE_LEFTOVERS_TIMED_READ_H_

// A read of the disk under a time limit whose thread may outlive the limit, with a bound on
// such threads across the process: a hung volume must not strand a thread per folder without
// end. The read runs on a thread of its own (`crandle::Deadline::wait`); it must own everything
// it touches (shared_ptr copies, values), since it may finish long after the caller returned.

#include <atomic>
#include <functional>
#include <optional>
#include <utility>

#include "CrandleKit/work/deadline.h"

namespace rimvale {

class TimedRead {
 public:
  // Read threads alive at once across the process, late ones included.
  static constexpr int kLimit = 16;

  // The read's value when it finished within `seconds`; nothing when it did not, or when
  // kLimit read threads are alive already, in which case it is not started at all.
  template <class T>
  static std::optional<T> wait(double seconds, std::function<T()> read);

  // The read threads alive now.
  static int alive() { return alive_.load(); }

 private:
  static bool reserve();
  static void release() { alive_.fetch_sub(1); }

  static std::atomic<int> alive_;
};

template <class T>
std::optional<T> TimedRead::wait(double seconds, std::function<T()> read) {
  if (!reserve()) return std::nullopt;
  return crandle::Deadline::wait<T>(seconds, [read = std::move(read)] {
    T value = read();
    release();
    return value;
  });
}

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_LEFTOVERS_TIMED_READ_H_
