/*
 * Opens the user's home folder and polls a non-blocking flock on it until the lock is granted, the
 * wait runs out or an error ends the attempt. The open descriptor carries the lock, so success
 * moves it into the returned object.
 */
#include "platform/mac_user_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

#include "platform/rooted_folder.h"

namespace platform {

namespace {

constexpr std::chrono::milliseconds kRetry(100);

UniqueFd openHome(const MacChoice& mac) {
  const UniqueFd folder(::open(mac.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return UniqueFd();
  return openFolderBelow(folder.get(), "Users/" + mac.user);
}

}  // namespace

MacUserLock MacUserLock::take(const MacChoice& mac, std::chrono::milliseconds wait) {
  UniqueFd home = openHome(mac);
  if (!home) return MacUserLock(State::unknown, UniqueFd());
  const auto until = std::chrono::steady_clock::now() + wait;
  while (::flock(home.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return MacUserLock(State::unknown, UniqueFd());
    // Checked only after a failed try, so a wait of 0 still makes one attempt. A wait of 250 ms
    // tries at about 0, 100, 200 and 300 ms, since the sleep is not cut to the time left.
    if (std::chrono::steady_clock::now() >= until) return MacUserLock(State::taken, UniqueFd());
    std::this_thread::sleep_for(kRetry);
  }
  return MacUserLock(State::held, std::move(home));
}

}  // namespace platform
