/*
 * Yields one listening Unix-domain stream socket, taken over from systemd or bound at a path.
 * `open` tries activation first and binds only when the environment shows none. Binding proves the
 * folder, clears a dead socket and only then makes the new one, as each step relies on the one
 * before. Failures come back as text. The resulting object owns the descriptor and, if it bound
 * the path, the socket file too.
 */
#include "platform/helper_socket/helper_listener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/helper_socket/frame.h"

namespace platform {
namespace {

constexpr int kActivatedSocket = 3;  // SD_LISTEN_FDS_START

std::string failure(const std::string& what, int error) {
  return what + ": " + systemErrorText(error);
}

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// SO_ACCEPTCONN reads 1 only after `listen`, so a socket that is merely bound or connected fails.
// `size` is set again before each call because getsockopt writes the result's length into it.
bool isListeningUnixStream(int fd) {
  int value = 0;
  socklen_t size = sizeof value;
  if (::getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &value, &size) != 0 || value != AF_UNIX) return false;
  size = sizeof value;
  if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &value, &size) != 0 || value != SOCK_STREAM)
    return false;
  size = sizeof value;
  return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &value, &size) == 0 && value == 1;
}

std::optional<sockaddr_un> addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero needs a byte too: with Linux's 108-byte sun_path, 107 characters fit and
  // 108 are refused.
  if (path.size() >= sizeof(address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Whether some process listens at the socket `address`.
bool someoneListens(const sockaddr_un& address) {
  const UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  return probe &&
         ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

std::optional<std::string> prepareFolder(const std::string& folder) {
  // mkdir makes only the last folder, so a missing parent is an error. EEXIST does not tell what
  // is there; the checks below decide.
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
    return failure("cannot make " + folder, errno);
  struct stat status {};
  // lstat does not follow a symbolic link, so a link to a folder is refused as well.
  if (::lstat(folder.c_str(), &status) != 0) return failure("cannot examine " + folder, errno);
  if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return folder + " is not a folder of the helper's own";
  }
  return std::nullopt;
}

// Removes a socket of this user's that nobody listens on; refuses anything else in the way.
std::optional<std::string> clearStale(const std::string& path, const sockaddr_un& address) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0)
    return errno == ENOENT ? std::nullopt : std::optional(failure("cannot examine " + path, errno));
  if (!S_ISSOCK(status.st_mode) || status.st_uid != ::geteuid())
    return path + " is taken by something that is not the helper's socket";
  if (someoneListens(address)) return "another helper listens at " + path;
  if (::unlink(path.c_str()) != 0) return failure("cannot remove " + path, errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::variant<HelperListener, std::string>> HelperListener::activated() {
  const auto pid = environmentValue("LISTEN_PID");
  const auto count = environmentValue("LISTEN_FDS");
  // The variables can be inherited from a parent that was activated itself; a differing LISTEN_PID
  // then means that descriptor 3 was not meant for this process.
  if (!pid || !count || *pid != std::to_string(::getpid())) return std::nullopt;
  if (*count != "1") return std::string("systemd passed " + *count + " sockets, not one");
  if (!isListeningUnixStream(kActivatedSocket))
    return std::string("descriptor 3 is not a listening Unix-domain stream socket");
  ::fcntl(kActivatedSocket, F_SETFD, FD_CLOEXEC);
  return HelperListener(UniqueFd(kActivatedSocket), "");
}

std::variant<HelperListener, std::string> HelperListener::bound(const std::string& path) {
  const auto address = addressOf(path);
  const std::size_t cut = path.rfind('/');
  // For "/run/helper/s.sock" `cut` is 11 and the folder "/run/helper". A `cut` of 0, as in
  // "/s.sock", would leave no folder name to prepare.
  if (!address || !path.starts_with('/') || cut == 0) return path + " cannot be a socket's path";
  if (auto refused = prepareFolder(path.substr(0, cut))) return *refused;
  if (auto refused = clearStale(path, *address)) return *refused;
  UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket) return failure("cannot make a socket", errno);
  if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
    return failure("cannot bind " + path, errno);
  // Made only after `bind` succeeded: from here a failing chmod or listen removes the new socket
  // file through the destructor, while a failed bind leaves alone a file it did not create.
  HelperListener listener(std::move(socket), path);
  if (::chmod(path.c_str(), 0666) != 0)
    return failure("cannot open " + path + " to callers", errno);
  if (::listen(listener.fd(), kHelperBacklog) != 0)
    return failure("cannot listen at " + path, errno);
  return listener;
}

std::variant<HelperListener, std::string> HelperListener::open(const std::string& path) {
  // An activation that went wrong is returned as its error text too; only an absent one leads on
  // to `bound`.
  if (auto passed = activated()) return std::move(*passed);
  return bound(path);
}

HelperListener& HelperListener::operator=(HelperListener&& other) noexcept {
  // Without this test a self-assignment would unlink the listener's own socket file. `removeBound`
  // comes first because it needs the old path and descriptor.
  if (this != &other) {
    removeBound();
    socket_ = std::move(other.socket_);
    boundPath_ = std::exchange(other.boundPath_, "");
  }
  return *this;
}

HelperListener::~HelperListener() { removeBound(); }

void HelperListener::removeBound() {
  // The descriptor is tested as well because the defaulted move constructor may leave any text in
  // the moved-from path; that object must not unlink the file its successor now owns.
  if (!boundPath_.empty() && socket_) ::unlink(boundPath_.c_str());
  boundPath_.clear();
}

}  // namespace platform
