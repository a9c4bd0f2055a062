/*
 * Takes an exclusive flock on a folder, polling until it succeeds or the wait is over. The lock
 * belongs to the open descriptor, which moves into the returned object and frees the folder when
 * it closes.
 */
#include "platform/mac_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace platform {

namespace {

constexpr std::chrono::milliseconds kRetry(100);

}  // namespace

MacFolderLock MacFolderLock::take(const std::string& folder, std::chrono::milliseconds wait) {
  UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) return MacFolderLock(State::unknown, UniqueFd());
  const auto until = std::chrono::steady_clock::now() + wait;
  while (::flock(opened.get(), LOCK_EX | LOCK_NB) != 0) {
    // A signal says nothing about another holder, so the attempt is repeated without a pause.
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return MacFolderLock(State::unknown, UniqueFd());
    // Tested after an attempt, so a wait of 0 still tries once.
    if (std::chrono::steady_clock::now() >= until) return MacFolderLock(State::taken, UniqueFd());
    std::this_thread::sleep_for(kRetry);
  }
  return MacFolderLock(State::held, std::move(opened));
}

}  // namespace platform
