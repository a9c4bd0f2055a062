#ifndef TARVIK_PLATFORM_HELPER_SOCKET_HELPER_CONNECTION_H_
#define TARVIK_PLATFORM_HELPER_SOCKET_HELPER_CONNECTION_H_

// The application's side of the helper's socket: a Unix-domain stream socket in a root-owned
// folder, one request and one reply per connection. Runs on the caller's thread alone, with one
// deadline; several exchanges may run at once on different threads.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <variant>

namespace platform {

// The folder of the helper's socket, owned by root.
inline constexpr std::string_view kHelperSocketFolder = "/run/tarvik/";

// The socket of the helper serving `machService`.
std::string helperSocketPath(std::string_view machService);

// Why an exchange brought no reply, as a short text for the log: the system's text of a
// connection error ("No such file or directory", "Connection refused"), "the helper is not
// root's", "the helper closed the connection", "the helper's reply is too long" or "no answer".
struct HelperExchangeFailure {
  std::string detail;

  friend bool operator==(const HelperExchangeFailure&, const HelperExchangeFailure&) = default;
};

// Connects without blocking, checks before writing a byte that the server's SO_PEERCRED uid is
// `serverUID`, writes `request` as one frame and reads one reply frame, all within `timeout`
// seconds; then closes. The reply's bytes as they came. A server that answers and closes before
// the request is written (as one that refuses the caller may) is still read.
std::variant<std::string, HelperExchangeFailure> exchangeWithHelper(const std::string& socketPath,
                                                                    std::string_view request,
                                                                    double timeout,
                                                                    uid_t serverUID = 0);

}  // namespace platform

#endif  // TARVIK_PLATFORM_HELPER_SOCKET_HELPER_CONNECTION_H_
