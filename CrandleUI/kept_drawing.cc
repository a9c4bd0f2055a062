#include "CrandleUI/kept_drawing.h"

#include "CrandleUI/live_clock.h"
#include "CrandleUI/ui_env.h"
#include "platform/memory/freed_memory.h"

namespace crandle::ui {
namespace {

// The pictures are mostly too small for the allocator to hand back to the system one by one,
// so once the pictures let go in one quiet spell are gone, the freed pages go back together.
void returnFreedMemorySoon() {
  // Never destroyed: a timer must not outlive the application's event loop.
  static auto* const ticket = new std::unique_ptr<ClockTicket>;
  static bool armed = false;
  if (armed) return;
  armed = true;
  *ticket = LiveClock::shared()->after(KeptDrawing::kQuiet / 2, [] {
    armed = false;
    platform::returnFreedMemory();
  });
}

}  // namespace

KeptDrawing::KeptDrawing(std::function<void()> letGo) : letGo_(std::move(letGo)) {}

bool KeptDrawing::painted(const QWidget& widget) { return painted(UiEnv::clock(&widget)); }

bool KeptDrawing::painted(const std::shared_ptr<Clock>& clock) {
  const double now = clock->now();
  const bool recent = last_ && now - *last_ < kQuiet;
  last_ = now;
  // Armed again at most twice a quiet spell rather than at every paint: when the timer runs,
  // the last paint is at least kQuiet / 2 old.
  if (!ticket_ || now - armedAt_ >= kQuiet / 2) {
    armedAt_ = now;
    ticket_ = clock->after(kQuiet, [this] {
      last_.reset();
      letGo_();
      returnFreedMemorySoon();
    });
  }
  return recent;
}

}  // namespace crandle::ui
