#ifndef TARVIK_CRANDLEUI_LOGIC_ON_SCREEN_H_
#define TARVIK_CRANDLEUI_LOGIC_ON_SCREEN_H_

// Whether a view's window is on screen, and the reporter that tells the view each change once,
// always later on the main loop and never from inside the event that caused it. Main thread
// only.

#include <functional>
#include <memory>

namespace crandle::ui {

// What the window system says of a view's top-level window.
struct WindowFacts {
  bool exists = false;  // the view is in a window at all
  bool visible = false;
  bool minimized = false;
  bool exposed = false;  // some of it can be seen: not hidden behind other windows
};

// Visible, not minimised and exposed.
bool isOnScreen(const WindowFacts& facts);

class OnScreenReporter {
 public:
  // Hands an action to the main loop, to run after the current event.
  using Post = std::function<void(std::function<void()>)>;
  using Changed = std::function<void(bool onScreen)>;

  OnScreenReporter(Post post, Changed changed);

  // The callback reports go to from now on; reports already queued keep the one they took.
  // Reports nothing by itself.
  void setChanged(Changed changed) { state_->changed = std::move(changed); }
  // When `onScreen` differs from the last value reported (false at first), records it at once
  // and queues the current callback with it. A queued report whose reporter is gone by the
  // time it runs does nothing.
  void report(bool onScreen);
  bool last() const { return state_->last; }

 private:
  struct State {
    Changed changed;
    bool last = false;
  };
  Post post_;
  std::shared_ptr<State> state_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_ON_SCREEN_H_
