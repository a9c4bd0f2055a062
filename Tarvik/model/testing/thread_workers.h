#ifndef TARVIK_TARVIK_MODEL_TESTING_THREAD_WORKERS_H_
#define TARVIK_TARVIK_MODEL_TESTING_THREAD_WORKERS_H_

// Workers for tests whose work must not run on the caller's thread.

#include <functional>
#include <thread>
#include <vector>

#include "Tarvik/model/main_loop.h"

namespace tarvik::testing {

// Runs each piece of work on a thread of its own; joins them all at the end.
class ThreadWorkers final : public Workers {
 public:
  ~ThreadWorkers() override {
    for (std::thread& thread : threads_) thread.join();
  }
  void run(std::function<void()> work) override { threads_.emplace_back(std::move(work)); }

 private:
  std::vector<std::thread> threads_;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_MODEL_TESTING_THREAD_WORKERS_H_
