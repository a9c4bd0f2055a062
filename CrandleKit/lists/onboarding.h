#ifndef TARVIK_CRANDLEKIT_LISTS_ONBOARDING_H_
#define TARVIK_CRANDLEKIT_LISTS_ONBOARDING_H_

#include <cstdint>

namespace crandle {

// Counts the pages of a first-run flow: how many there are and which one is shown (from 0,
// always below `steps`). Knows nothing of the pages themselves. A plain value.
class Onboarding {
 public:
  enum class Outcome { moved, finished };

  // `steps` pages; fewer than one gives one.
  explicit Onboarding(std::int64_t steps) : steps_(steps < 1 ? 1 : steps) {}

  std::int64_t steps() const { return steps_; }
  std::int64_t step() const { return step_; }

  // To the next page (`moved`), or `finished` on the last page, which stays shown.
  Outcome next() {
    if (step_ + 1 >= steps_) return Outcome::finished;
    ++step_;
    return Outcome::moved;
  }
  // To the page before, never below the first.
  void back() {
    if (step_ > 0) --step_;
  }

  friend bool operator==(const Onboarding&, const Onboarding&) = default;

 private:
  std::int64_t steps_;
  std::int64_t step_ = 0;
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_LISTS_ONBOARDING_H_
