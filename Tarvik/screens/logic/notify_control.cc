#include "Tarvik/screens/logic/notify_control.h"

namespace tarvik::screens {

// Picks the control's look by the first test that matches.
NotifyControlLook notifyControlLook(const std::optional<FirstRun::Notify>& state, bool failed) {
  using Notify = FirstRun::Notify;
  if (state == Notify::allowed) return NotifyControlLook::allowedMark;
  // Comes before the unread test, so a failed request offers the settings even without a reading.
  if (failed) return NotifyControlLook::openSettings;
  if (!state) return NotifyControlLook::nothing;
  return *state == Notify::notAsked ? NotifyControlLook::allow : NotifyControlLook::offOpenSettings;
}

}  // namespace tarvik::screens
