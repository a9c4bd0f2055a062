/*
 * Drives the first-run window: button actions move the step, call a port or end the flow. The step
 * is kept in range and saved to the settings at each move, so a later launch can resume there. One
 * flag, `leaving_`, joins the ways out, so that closing the window after a hand-over doesn't
 * finish twice. The bar is built apart from this, as a pure function of step and permissions.
 */
#include "Tarvik/screens/logic/first_run_flow.h"

#include <algorithm>

#include "Tarvik/model/areas/shared_model.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

namespace {

using Action = FirstRun::Action;

constexpr int kLastStep = FirstRun::steps - 1;

int limited(int step) { return std::clamp(step, 0, kLastStep); }

bool offeredByThePages(Action action) {
  return action == Action::openSystemSettings || action == Action::allowNotifications ||
         action == Action::openNotificationSettings;
}

}  // namespace

// The flow must be owned by a shared_ptr: the notification calls use weak_from_this, which yields
// an empty pointer otherwise, and their answers would then be dropped.
std::shared_ptr<FirstRunFlow> FirstRunFlow::make(std::shared_ptr<SharedModel> model, int savedStep,
                                                 FirstRunPorts ports) {
  return std::make_shared<FirstRunFlow>(Made{}, std::move(model), savedStep, std::move(ports));
}

FirstRunFlow::FirstRunFlow(Made, std::shared_ptr<SharedModel> model, int savedStep,
                           FirstRunPorts ports)
    : step(limited(savedStep)), model_(std::move(model)), ports_(std::move(ports)) {}

void FirstRunFlow::perform(Action action) {
  switch (action) {
    case Action::next:
    case Action::continueOn:
      return setStep(*step + 1);
    case Action::back:
      return setStep(*step - 1);
    case Action::notNow:
      // On the last step there is nowhere to skip to, so the same button ends the flow without a
      // scan.
      if (*step < kLastStep) return setStep(*step + 1);
      return handOver(false);
    case Action::runQuickScan:
      return handOver(true);
    case Action::quitAndReopen:
      // A new instance that did not start leaves this one as it was, so closing the window
      // still hands over rather than leaving a process with no window and no tray item.
      leaving_ = true;
      // With `leaving_` already set, a window close fired during the reopen returns early in
      // windowClosed.
      if (!ports_.reopen()) leaving_ = false;
      return;
    case Action::openSystemSettings:
      return ports_.openAccessSettings();
    case Action::allowNotifications:
      return askNotify();
    case Action::openNotificationSettings:
      return ports_.openNotificationSettings();
    case Action::openTarvik:
      return;  // no step offers it
  }
}

void FirstRunFlow::setStep(int wanted) {
  // Clamped, so Back on step 0 stays at 0 and Next on the last step stays there.
  step.set(limited(wanted));
  // A full copy with one field changed, so the other settings survive the write. The field takes
  // the clamped step, not `wanted`.
  TarvikSettings changed = *model_->settings;
  changed.firstRunStep = *step;
  model_->setSettings(changed);
}

void FirstRunFlow::windowClosed() {
  if (leaving_) return;
  leaving_ = true;
  ports_.finish(false);
}

void FirstRunFlow::handOver(bool runQuickScan) {
  if (leaving_) return;
  // Set before the window closes, so the close it fires hands nothing over a second time.
  leaving_ = true;
  ports_.closeWindow();
  ports_.finish(runQuickScan);
}

void FirstRunFlow::refreshNotify() {
  // Each read takes a new number, and only the newest may publish. If reads 5 and 6 are both out
  // and 6 answers first, the late answer to 5 is dropped. The weak pointer lets the flow go while
  // a read is pending.
  const std::uint64_t read = ++lastRead_;
  ports_.notifyState([weak = weak_from_this(), read](FirstRun::Notify state) {
    const auto flow = weak.lock();
    if (flow && read == flow->lastRead_) flow->notify.set(state);
  });
}

void FirstRunFlow::askNotify() {
  // The answer itself is ignored; the state is read again, so `notify` has a single source.
  ports_.notifyAsk([weak = weak_from_this()](bool) {
    if (const auto flow = weak.lock()) flow->refreshNotify();
  });
}

std::vector<FirstRunBarButton> firstRunBar(int step, bool fullDiskAccess, FirstRun::Notify notify) {
  using Form = FirstRunBarButton::Form;
  std::vector<FirstRunBarButton> bar;
  for (const FirstRun::Button& button : FirstRun::buttons(step, fullDiskAccess, notify)) {
    // The pages show these actions themselves, so the bar leaves them out.
    if (offeredByThePages(button.action)) continue;
    FirstRunBarButton shown{.action = button.action,
                            .title = Words::setupButton(button.action).value_or(""),
                            .form = Form::pill,
                            .prominent = button.prominent,
                            .takesReturn = button.prominent,
                            .takesEscape = false};
    const bool skipsAccess = FirstRun::escape(step, fullDiskAccess) == button.action;
    // Tested before the escape case, so a link takes neither Return nor Escape, even when it is
    // prominent or is the step's escape.
    if (button.action == Action::quitAndReopen ||
        (button.action == Action::notNow && step >= kLastStep)) {
      shown.form = Form::link;
      shown.takesReturn = false;
    } else if (skipsAccess) {
      // The escape button answers Return as well, whether or not it is prominent.
      shown.takesReturn = true;
      shown.takesEscape = true;
    }
    bar.push_back(std::move(shown));
  }
  return bar;
}

}  // namespace tarvik::screens
