/*
 * Decides whether the process at the other end of a connected socket may be served. The kernel's
 * record of the peer gives a uid and a pid, and a pidfd pins the process while its executable is
 * compared with the allowed one. Any step that fails or cannot be carried out refuses the peer.
 */
#include "platform/helper_socket/peer_check.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/root_chain.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

// Older C library headers lack the constant; the kernel has had it since Linux 6.5.
#ifndef SO_PEERPIDFD
constexpr int SO_PEERPIDFD = 77;
#endif

std::optional<ucred> peerCredentials(int socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials;
}

UniqueFd peerPidfd(int socket, pid_t pid) {
  int fd = -1;
  socklen_t size = sizeof fd;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &fd, &size) == 0) return UniqueFd(fd);
  // These two errors are taken to mean that the kernel lacks the option; any other one refuses the
  // peer rather than falling back to the weaker look-up by pid.
  if (errno != ENOPROTOOPT && errno != EINVAL) return UniqueFd();
  return UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
}

// A pidfd turns readable once its process has ended.
bool isLive(int pidfd) {
  pollfd watched{.fd = pidfd, .events = POLLIN, .revents = 0};
  int ready;
  do {
    // The zero timeout makes this a look, not a wait. A poll error is negative and so counts as
    // not live.
    ready = ::poll(&watched, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready == 0;
}

bool runsApp(pid_t pid, const struct stat& app) {
  const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
  // O_PATH names the file without needing permission to read it. The link leads to the file
  // actually running, so after the app is replaced on disk by a new inode, a process still running
  // the old one is refused.
  const UniqueFd program(::open(exe.c_str(), O_PATH | O_CLOEXEC));
  struct stat status {};
  if (!program || ::fstat(program.get(), &status) != 0) return false;
  return status.st_dev == app.st_dev && status.st_ino == app.st_ino;
}

}  // namespace

bool isAllowedPeer(int socket, const PeerRule& rule) {
  const auto credentials = peerCredentials(socket);
  if (!credentials || credentials->pid <= 0) return false;
  // Root passes with an empty `users` too, but must still run the app.
  if (credentials->uid != 0 && std::ranges::find(rule.users, credentials->uid) == rule.users.end())
    return false;
  const UniqueFd pidfd = peerPidfd(socket, credentials->pid);
  if (!pidfd) return false;
  const auto app = rootOwnedFileStatus(rule.app);
  if (!app || !runsApp(credentials->pid, *app)) return false;
  // This has to stay last: a process alive now held its pid throughout the /proc look-up above.
  return isLive(pidfd.get());
}

}  // namespace platform
