#ifndef TARVIK_RIMVALECORE_TESTS_COUNTING_FILE_SYSTEM_H_
#define TARVIK_RIMVALECORE_TESTS_COUNTING_FILE_SYSTEM_H_

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/testing/recording_file_system.h"
#include "base/mutex.h"

namespace rimvale::test_doubles {

inline constexpr base::Date kNow(700'000'000);

// Passes every basic request to an in-memory tree and counts what reached it. Requests for
// `slow` wait until `gate` requests are inside the tree at once (or a generous safety time-out).
class CountingFileSystem final : public RecordingFileSystem {
 public:
  using Kind = Request::Kind;

  CountingFileSystem() : CountingFileSystem(std::make_shared<MemoryFileSystem>(kNow)) {}

  MemoryFileSystem& tree;
  std::optional<ItemPath> slow;
  int gate = 0;

  int calls(Kind kind) const { return count(kind); }
  int mostInsideAtOnce() const {
    const base::MutexLock guard(gateLock_);
    return mostInside_;
  }

 private:
  explicit CountingFileSystem(std::shared_ptr<MemoryFileSystem> made)
      : RecordingFileSystem(made, Passes::basic,
                            [this](Kind, const ItemPath& path) { arrive(path); }),
        tree(*made) {}

  // Waits at the gate when `path` is `slow`.
  void arrive(const ItemPath& path) {
    if (!slow || path != *slow) return;
    base::MutexLock held(gateLock_);
    ++arrived_;
    ++inside_;
    mostInside_ = std::max(mostInside_, inside_);
    gateChanged_.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arrived_ < gate && held.waitUntil(gateChanged_, deadline)) {
    }
    --inside_;
  }

  mutable base::Mutex gateLock_;
  std::condition_variable gateChanged_;
  int arrived_ TARVIK_GUARDED_BY(gateLock_) = 0;
  int inside_ TARVIK_GUARDED_BY(gateLock_) = 0;
  int mostInside_ TARVIK_GUARDED_BY(gateLock_) = 0;
};

}  // namespace rimvale::test_doubles

#endif  // TARVIK_RIMVALECORE_TESTS_COUNTING_FILE_SYSTEM_H_
