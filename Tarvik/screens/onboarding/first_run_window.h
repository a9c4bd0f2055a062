#ifndef TARVIK_TARVIK_SCREENS_ONBOARDING_FIRST_RUN_WINDOW_H_
#define TARVIK_TARVIK_SCREENS_ONBOARDING_FIRST_RUN_WINDOW_H_

// The first run's own window: a glass window of 600 × 600 (no higher than the screen) titled
// with the application's name, not resizable and not closed by Escape, showing the
// `OnboardingView` of one `FirstRunFlow`. Its close hands over to the normal start unless the
// flow is already leaving. The flow reads the notification permission through the model's
// calls and opens settings through the model's Mac calls. Main thread only.

#include <functional>
#include <memory>

#include "CrandleUI/glass_window.h"
#include "CrandleUI/logic/clock.h"
#include "Tarvik/screens/logic/first_run_flow.h"

namespace crandle::ui {
class PermissionMonitor;
}

namespace tarvik::screens {

class OnboardingView;

class FirstRunWindow {
 public:
  struct Setup {
    std::shared_ptr<SharedModel> model;
    // Watches Full Disk Access; outlives the window.
    crandle::ui::PermissionMonitor* fullDiskAccess;
    // The saved step; limited to 0...2.
    int step;
    std::function<void(bool runQuickScan)> finish;
    // Starts a new instance, which quits this one; false when it did not start.
    std::function<bool()> reopen;
    // What the pages move on; the live clock when null.
    std::shared_ptr<crandle::ui::Clock> clock;
  };

  explicit FirstRunWindow(Setup setup);
  ~FirstRunWindow();

  // Opens the window, or brings it forward, and reads the notification permission again.
  void show();
  // The application quits: closes the window without handing over.
  void leave();

  FirstRunFlow& flow() const { return *flow_; }
  crandle::ui::GlassWindow& glass() { return glass_; }
  // The content while the window shows it.
  OnboardingView* view() const;

 private:
  Setup setup_;
  // Its buttons at the leading corner, as in every window of the application.
  crandle::ui::GlassWindow glass_{false, false, crandle::ui::ButtonCorner::leading};
  std::shared_ptr<FirstRunFlow> flow_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ONBOARDING_FIRST_RUN_WINDOW_H_
