#ifndef TARVIK_PLATFORM_TESTING_AS_NOBODY_H_
#define TARVIK_PLATFORM_TESTING_AS_NOBODY_H_

// What another account meets, asked from tests that run as root, whom no folder is closed to:
// a check run in a child that has dropped to the user nobody. Header-only.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace platform::testing {

inline constexpr uid_t kNobody = 65534;

// Runs `check` in a child as nobody; true when it held there (false too when the child could
// not drop to nobody).
inline bool heldAsNobody(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform::testing

#endif  // TARVIK_PLATFORM_TESTING_AS_NOBODY_H_
