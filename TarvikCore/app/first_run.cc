/*
 * Decides which buttons each first-run step offers and what Escape does there, from the arguments
 * alone, so equal arguments give equal answers. Whichever list `buttons` picks, exactly one of its
 * buttons is prominent.
 */
#include "TarvikCore/app/first_run.h"

namespace tarvik {

namespace {

using Action = FirstRun::Action;
using Button = FirstRun::Button;

std::vector<Button> accessButtons(bool fullDiskAccess) {
  if (fullDiskAccess) {
    return {{Action::openSystemSettings, false}, {Action::back, false}, {Action::continueOn, true}};
  }
  return {{Action::openSystemSettings, true},
          {Action::quitAndReopen, false},
          {Action::back, false},
          {Action::notNow, false}};
}

std::vector<Button> notifyButtons(FirstRun::Notify notify) {
  std::vector<Button> buttons;
  if (notify == FirstRun::Notify::notAsked) buttons.push_back({Action::allowNotifications, false});
  if (notify == FirstRun::Notify::refused) {
    buttons.push_back({Action::openNotificationSettings, false});
  }
  // These three follow the optional request, so `allowed` gives just three buttons, while
  // `refused` gives four, with openNotificationSettings first.
  buttons.insert(buttons.end(),
                 {{Action::notNow, false}, {Action::back, false}, {Action::runQuickScan, true}});
  return buttons;
}

}  // namespace

std::vector<Button> FirstRun::buttons(int step, bool fullDiskAccess, Notify notify) {
  if (step == 0) return {{Action::next, true}};
  if (step == 1) return accessButtons(fullDiskAccess);
  return notifyButtons(notify);
}

std::optional<FirstRun::Action> FirstRun::escape(int step, bool fullDiskAccess) {
  // The same action as the notNow button of accessButtons, which step 1 offers only while access
  // is missing.
  if (step == 1 && !fullDiskAccess) return Action::notNow;
  return std::nullopt;
}

}  // namespace tarvik
