#ifndef TARVIK_TARVIK_MODEL_WAITERS_H_
#define TARVIK_TARVIK_MODEL_WAITERS_H_

// The completions waiting for one awaited operation of the model (a look that waits for the
// running one, a shared permission ask, a shared rule check). Loop thread only.

#include <functional>
#include <utility>
#include <vector>

namespace tarvik {

template <class T>
class Waiters {
 public:
  using Completion = std::function<void(const T&)>;

  // Adds a completion; true when it is the first, so that the caller starts the operation.
  bool add(Completion completion) {
    waiting_.push_back(std::move(completion));
    return waiting_.size() == 1;
  }

  bool empty() const { return waiting_.empty(); }

  // Calls every completion waiting now with `value`, in the order they were added. Those added
  // while it runs wait for the next finish.
  void finish(const T& value) {
    std::vector<Completion> waiting = std::exchange(waiting_, {});
    for (const Completion& completion : waiting) completion(value);
  }

 private:
  std::vector<Completion> waiting_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_WAITERS_H_
