/*
 * Connects one first-run flow to its window and to the system calls it needs. The constructor
 * hands the flow its callbacks, show fills the glass window with a view of that flow, and the
 * window's close is reported back to it. Leaving, also from the destructor, tells the flow before
 * it closes the window.
 */
#include "Tarvik/screens/onboarding/first_run_window.h"

#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/areas/shared_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/window_env.h"
#include "Tarvik/screens/onboarding/onboarding_view.h"

namespace tarvik::screens {

FirstRunWindow::FirstRunWindow(Setup setup) : setup_(std::move(setup)) {
  // Weak, so callbacks kept by the flow or by a pending permission request do not keep the model
  // alive.
  const std::weak_ptr<SharedModel> model = setup_.model;
  crandle::ui::PermissionMonitor* monitor = setup_.fullDiskAccess;
  flow_ = FirstRunFlow::make(
      setup_.model, setup_.step,
      {.closeWindow = [this] { glass_.close(); },
       .fullDiskAccess = [monitor] { return monitor->granted(); },
       .openAccessSettings = [monitor, model] { monitor->openSettings(modelMacCalls(model)); },
       .openNotificationSettings =
           [model] {
             if (const auto held = model.lock())
               held->system.mac.open(
                   crandle::ui::Links::notificationSettings(held->context->bundleId()));
           },
       .notifyState =
           [model](auto done) {
             if (const auto held = model.lock()) held->system.notifyState(std::move(done));
           },
       .notifyAsk =
           [model](auto done) {
             if (const auto held = model.lock()) held->system.notifyAsk(std::move(done));
           },
       .finish = setup_.finish,
       .reopen = setup_.reopen});
}

FirstRunWindow::~FirstRunWindow() { leave(); }

void FirstRunWindow::show() {
  const std::weak_ptr<FirstRunFlow> weak = flow_;
  glass_.show(
      qText(setup_.model->context->product().name), OnboardingView::kSize,
      [weak] {
        // Once the flow is gone, a close has nobody to tell and does nothing.
        if (const auto flow = weak.lock()) flow->windowClosed();
      },
      std::nullopt,
      [this] {
        auto* view = new OnboardingView(flow_, *setup_.fullDiskAccess);
        // Without a given clock the view's environment is left as it is.
        if (setup_.clock) crandle::ui::UiEnv::setClock(view, setup_.clock);
        return view;
      });
  // On the window, so its backdrop glows in the application's accent too.
  writeWindowEnv(glass_.window(), setup_.model);
  flow_->refreshNotify();
}

void FirstRunWindow::leave() {
  // Must come before the close, which would otherwise reach the flow as the user's own and hand
  // over to the normal start.
  flow_->quitting();
  glass_.close();
}

OnboardingView* FirstRunWindow::view() const {
  // Gives null both when the window has no content and when the content is of another type.
  return dynamic_cast<OnboardingView*>(glass_.content());
}

}  // namespace tarvik::screens
