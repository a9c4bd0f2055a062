#ifndef TARVIK_CRANDLEUI_LOGIC_THREAD_AFFINITY_H_
#define TARVIK_CRANDLEUI_LOGIC_THREAD_AFFINITY_H_

// The thread an object belongs to: the one that made it (for the kit's views, the GUI thread).
// Entry points ask `holds()` first: in a debug build a call from another thread stops the
// program at the assertion; in a release build it answers false, and the entry point returns
// without touching any state.

#include <thread>

namespace crandle::ui {

class ThreadAffinity {
 public:
  ThreadAffinity() : owner_(std::this_thread::get_id()) {}

  bool holds() const;

 private:
  std::thread::id owner_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_THREAD_AFFINITY_H_
