#ifndef TARVIK_PLATFORM_MACHINE_STATE_LOGIN_IDLE_H_
#define TARVIK_PLATFORM_MACHINE_STATE_LOGIN_IDLE_H_

#include <chrono>
#include <optional>
#include <string>

namespace platform {

// How long the user of this process's login session has left the machine alone, as the login
// manager's session object tells it over D-Bus (org.freedesktop.login1, the caller's own
// session "/org/freedesktop/login1/session/auto", properties IdleHint and
// IdleSinceHintMonotonic, which desktops keep up to date).
//
// While IdleHint is true: the monotonic time now minus the hint, in seconds (0 when the hint
// lies ahead); while it is false: 0. Nothing when no answer comes within `timeOut`, all told:
// no bus, no login manager, no session, or answers of other types.
//
// `busAddress` is a D-Bus address ("unix:path=..."); absent, the machine's system bus.
struct LoginIdleSource {
  std::optional<std::string> busAddress;
  std::chrono::milliseconds timeOut{1000};
};
std::optional<double> secondsIdle(const LoginIdleSource& source = {});

}  // namespace platform

#endif  // TARVIK_PLATFORM_MACHINE_STATE_LOGIN_IDLE_H_
