#ifndef TARVIK_CRANDLEUI_LOGIC_GENERAL_SETTINGS_TAB_H_
#define TARVIK_CRANDLEUI_LOGIC_GENERAL_SETTINGS_TAB_H_

// The rules of the general settings tab: the open-at-login switch, which always shows what the
// system reports after a change rather than what was asked for, and the update row's detail.

#include <functional>
#include <optional>
#include <string>

#include "CrandleUI/logic/autostart_entry.h"

namespace crandle::ui {

// The switch is on for `on` and `needsApproval`, off for `off` and before the first read.
bool loginSwitchOn(const std::optional<LoginStatus>& status);

struct LoginState {
  std::optional<LoginStatus> status;  // as last read
  std::optional<std::string> error;   // the line of the last failed change
};

// Asks for `wanted` through `setLogin` (which throws when the change is refused), then reads
// the status back: a failure gives the "couldn't change this" line, a success clears it.
LoginState flipLogin(bool wanted, const std::function<void(bool)>& setLogin,
                     const std::function<LoginStatus()>& loginStatus);

// "Checks once a day…" with an update feed, "Updates aren't set up…" without.
std::string updateDetail(bool configured);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_GENERAL_SETTINGS_TAB_H_
