/*
 * Combines window facts into one answer and posts changes of it to the main loop.
 */
#include "CrandleUI/logic/on_screen.h"

namespace crandle::ui {

bool isOnScreen(const WindowFacts& facts) {
  return facts.exists && facts.visible && !facts.minimized && facts.exposed;
}

OnScreenReporter::OnScreenReporter(Post post, Changed changed)
    : post_(std::move(post)), state_(std::make_shared<State>()) {
  state_->changed = std::move(changed);
}

void OnScreenReporter::report(bool onScreen) {
  if (onScreen == state_->last) return;
  // Recorded before posting, so a repeated report is dropped even while the first still waits.
  state_->last = onScreen;
  post_([weak = std::weak_ptr<State>(state_), changed = state_->changed, onScreen] {
    if (weak.expired() || !changed) return;
    changed(onScreen);
  });
}

}  // namespace crandle::ui
