#ifndef TARVIK_TARVIK_MODEL_TESTING_HELD_WORKERS_H_
#define TARVIK_TARVIK_MODEL_TESTING_HELD_WORKERS_H_

// Workers for tests whose work must wait, as work over a volume that does not answer waits.

#include <functional>
#include <utility>
#include <vector>

#include "Tarvik/model/main_loop.h"

namespace tarvik::testing {

// Holds every piece of work until the test lets it run, on the test's thread.
class HeldWorkers final : public Workers {
 public:
  void run(std::function<void()> work) override { held.push_back(std::move(work)); }
  // Runs the held work in order, and what it gave to run meanwhile, until none is left.
  void runAll() {
    while (!held.empty()) {
      const std::function<void()> work = std::move(held.front());
      held.erase(held.begin());
      work();
    }
  }
  std::vector<std::function<void()>> held;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_MODEL_TESTING_HELD_WORKERS_H_
