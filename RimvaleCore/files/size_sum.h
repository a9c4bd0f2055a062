#ifndef TARVIK_RIMVALECORE_FILES_SIZE_SUM_H_
#define TARVIK_RIMVALECORE_FILES_SIZE_SUM_H_

#include <cstdint>
#include <limits>

namespace rimvale {

// `total` plus `size`, stopping at the largest (or smallest) 64-bit value instead of wrapping:
// sizes come from the disk, and a sum of many can be anything.
constexpr std::int64_t addSize(std::int64_t total, std::int64_t size) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(total, size, &sum)) return sum;
  return size > 0 ? std::numeric_limits<std::int64_t>::max()
                  : std::numeric_limits<std::int64_t>::min();
}

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_SIZE_SUM_H_
