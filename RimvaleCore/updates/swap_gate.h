#ifndef TARVIK_RIMVALECORE_UPDATES_SWAP_GATE_H_
#define TARVIK_RIMVALECORE_UPDATES_SWAP_GATE_H_

// The gate of one update run: bundle swaps and Homebrew upgrades pass it one at a time, first
// come first served. A body leaving the gate hands it straight to the first waiter, so the gate
// never opens in between and nobody overtakes. Safe on any thread.

#include <condition_variable>
#include <deque>
#include <utility>

#include "base/mutex.h"

namespace rimvale {

class SwapGate {
 public:
  SwapGate() = default;
  SwapGate(const SwapGate&) = delete;
  SwapGate& operator=(const SwapGate&) = delete;

  // Runs `body` while holding the gate and gives its result. The body runs outside the gate's
  // own lock.
  template <class Body>
  auto serial(Body&& body) {
    struct Release {
      SwapGate& gate;
      ~Release() { gate.leave(); }
    };
    enter();
    const Release release{*this};
    return std::forward<Body>(body)();
  }

 private:
  // One suspended caller, woken by name.
  struct Waiter {
    bool admitted = false;
    std::condition_variable wake;
  };

  void enter();
  void leave();

  base::Mutex lock_;
  bool busy_ TARVIK_GUARDED_BY(lock_) = false;
  std::deque<Waiter*> waiting_ TARVIK_GUARDED_BY(lock_);
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_UPDATES_SWAP_GATE_H_
