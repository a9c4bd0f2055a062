/*
 * Turns the permission and the last request's outcome into the control's texts and button, with
 * the first matching case deciding.
 */
#include "Tarvik/screens/logic/notify_control_look.h"

#include "TarvikCore/text/words.h"

namespace tarvik::screens {

NotifyControlLook notifyControlLook(std::optional<FirstRun::Notify> state, bool failed) {
  using Notify = FirstRun::Notify;
  using Button = NotifyControlLook::Button;
  // An unread permission compares unequal here, and a granted one hides an earlier failure.
  if (state == Notify::allowed) {
    return {.allowed = Words::setupNotifyOn(), .offLine = std::nullopt, .button = std::nullopt};
  }
  const auto onlyButton = [](Button button) {
    return NotifyControlLook{.allowed = std::nullopt, .offLine = std::nullopt, .button = button};
  };
  if (failed) return onlyButton({Words::openSettings(), Button::Does::openSettings});
  if (!state) return {};
  if (*state == Notify::notAsked) {
    return onlyButton(
        {*Words::setupButton(FirstRun::Action::allowNotifications), Button::Does::allow});
  }
  return {.allowed = std::nullopt,
          .offLine = Words::setupNotifyOff(),
          .button = Button{*Words::setupButton(FirstRun::Action::openNotificationSettings),
                           Button::Does::openSettings}};
}

}  // namespace tarvik::screens
