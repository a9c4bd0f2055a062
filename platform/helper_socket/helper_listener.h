#ifndef TARVIK_PLATFORM_HELPER_SOCKET_HELPER_LISTENER_H_
#define TARVIK_PLATFORM_HELPER_SOCKET_HELPER_LISTENER_H_

// The helper's listening socket: handed over by systemd's socket activation, or bound by the
// helper itself. The activation protocol is a few lines (LISTEN_PID, LISTEN_FDS, descriptor 3),
// so libsystemd is not needed.

#include <optional>
#include <string>
#include <variant>

#include "platform/unique_fd.h"

namespace platform {

// How many connections wait in the backlog of a socket the helper binds.
inline constexpr int kHelperBacklog = 64;

class HelperListener {
 public:
  // The socket systemd passed when LISTEN_PID is this process and LISTEN_FDS is 1: descriptor
  // 3, once it proves to be a listening AF_UNIX stream socket. Nothing when the process was not
  // activated; an error text when it was, with something else at descriptor 3.
  static std::optional<std::variant<HelperListener, std::string>> activated();

  // Binds and listens at `path`: makes its folder when missing (mode 0755), which must then be a
  // folder of this process's user writable by nobody else; removes a stale socket there of
  // this user's that nobody listens on; gives the socket mode 0666. The socket is removed when
  // the listener goes. An error text when any of it fails.
  static std::variant<HelperListener, std::string> bound(const std::string& path);

  // `activated()`, else `bound(path)`.
  static std::variant<HelperListener, std::string> open(const std::string& path);

  HelperListener(HelperListener&&) noexcept = default;
  HelperListener& operator=(HelperListener&&) noexcept;
  ~HelperListener();

  int fd() const { return socket_.get(); }

 private:
  HelperListener(UniqueFd socket, std::string boundPath)
      : socket_(std::move(socket)), boundPath_(std::move(boundPath)) {}
  void removeBound();

  UniqueFd socket_;
  std::string boundPath_;  // "" for a socket systemd owns
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_HELPER_SOCKET_HELPER_LISTENER_H_
