#ifndef TARVIK_TARVIKCORE_SCAN_READ_BUDGET_H_
#define TARVIK_TARVIKCORE_SCAN_READ_BUDGET_H_

#include <condition_variable>
#include <cstdint>

#include "base/mutex.h"

namespace tarvik {

// The bytes that the workers of one scan may hold at once in the buffers of large reads, so
// that a scan's memory stays bounded however many of its workers meet large files: a worker
// takes a share before such a read and gives it back with its buffer, waiting meanwhile while
// the others hold too much. A share larger than the whole budget is granted once nothing else
// is held, so every read goes ahead in the end. Callable from several threads.
class ReadBudget {
 public:
  explicit ReadBudget(std::int64_t bytes) : limit_(bytes) {}

  // A share of the budget, given back when it ends.
  class Share {
   public:
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share();

   private:
    friend class ReadBudget;
    Share(ReadBudget& budget, std::int64_t bytes) : budget_(budget), bytes_(bytes) {}

    ReadBudget& budget_;
    std::int64_t bytes_;
  };

  // Waits until `bytes` fit beside what the other shares hold (or no other share is held),
  // then holds them.
  [[nodiscard]] Share take(std::int64_t bytes);
  // The bytes the shares hold now.
  std::int64_t held() const;

 private:
  void giveBack(std::int64_t bytes);

  const std::int64_t limit_;
  mutable base::Mutex lock_;
  std::condition_variable changed_;
  std::int64_t held_ TARVIK_GUARDED_BY(lock_) = 0;
  std::int64_t shares_ TARVIK_GUARDED_BY(lock_) = 0;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_READ_BUDGET_H_
