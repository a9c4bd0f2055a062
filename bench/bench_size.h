#ifndef TARVIK_BENCH_BENCH_SIZE_H_
#define TARVIK_BENCH_BENCH_SIZE_H_

// The sizes a benchmark works at. A smoke run (TARVIK_BENCH_SMOKE set in the environment, as
// ctest's smoke entries set it) takes tiny ones: it shows that the benchmark runs to its end,
// and its figures mean nothing.

#include <cstdlib>

namespace tarvik::bench {

inline bool smokeRun() {
  static const bool smoke = std::getenv("TARVIK_BENCH_SMOKE") != nullptr;
  return smoke;
}

// `full`, or `tiny` in a smoke run.
template <class T>
T sizeFor(T full, T tiny) {
  return smokeRun() ? tiny : full;
}

}  // namespace tarvik::bench

#endif  // TARVIK_BENCH_BENCH_SIZE_H_
