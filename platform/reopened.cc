#include "platform/reopened.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/device_failures.h"

namespace platform {

UniqueFd reopened(int entry, int flags) {
  // The descriptor's own link in /proc names the entry it holds, wherever its name now leads.
  const std::string path = "/proc/self/fd/" + std::to_string(entry);
  UniqueFd opened(::open(path.c_str(), (flags & ~O_NOFOLLOW) | O_CLOEXEC));
  if (!opened) noteFailure(errno, entry);
  return opened;
}

}  // namespace platform
