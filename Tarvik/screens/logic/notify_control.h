#ifndef TARVIK_TARVIK_SCREENS_LOGIC_NOTIFY_CONTROL_H_
#define TARVIK_TARVIK_SCREENS_LOGIC_NOTIFY_CONTROL_H_

// What the notification-permission control shows, from the permission read last (none before
// the first read) and whether the last request for it ended in an error.

#include <optional>

#include "TarvikCore/app/first_run.h"

namespace tarvik::screens {

enum class NotifyControlLook {
  nothing,          // the permission has not been read yet
  allowedMark,      // the check mark and "On"
  allow,            // "Allow", which asks
  openSettings,     // "Open Settings" alone, after a failed request
  offOpenSettings,  // no notifications on this desktop, over "Open Settings" where it has them
};

NotifyControlLook notifyControlLook(const std::optional<FirstRun::Notify>& state, bool failed);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_LOGIC_NOTIFY_CONTROL_H_
