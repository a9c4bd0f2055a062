/*
 * Finds the user's base folders from the environment, and holds small helpers for the working
 * folder, whole-file reads and time stamps. The three base folders share one lookup that differs
 * only in variable and default. No state is kept between calls.
 */
#include "platform/user_folders.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/unique_fd.h"

namespace platform {

namespace {

// $`variable` when it is an absolute path, else `belowHome` in $HOME.
std::optional<std::string> xdgHome(const char* variable, std::string_view belowHome) {
  const char* set = std::getenv(variable);
  // A relative value is passed over just like an unset one.
  if (set != nullptr && set[0] == '/') return std::string(set);
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return std::string(home) + "/" + std::string(belowHome);
}

}  // namespace

std::optional<std::string> dataHome() { return xdgHome("XDG_DATA_HOME", ".local/share"); }

std::optional<std::string> configHome() { return xdgHome("XDG_CONFIG_HOME", ".config"); }

std::optional<std::string> stateHome() { return xdgHome("XDG_STATE_HOME", ".local/state"); }

std::string workingFolder() {
  std::error_code error;
  const auto folder = std::filesystem::current_path(error);
  return error ? "/" : folder.string();
}

std::variant<base::Bytes, int> readWholeFile(const std::string& path, std::size_t limit) {
  // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The type is then checked on the descriptor, so it
  // is that of the very file read.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return errno;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  if (!S_ISREG(status.st_mode)) return EINVAL;
  base::Bytes bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return bytes;
    // The limit is held against the bytes really read, not the size in the status, so a file that
    // grows meanwhile is still caught. With a limit of 10, ten bytes pass and eleven give EFBIG.
    if (bytes.size() + static_cast<std::size_t>(got) > limit) return EFBIG;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

std::string localTimeStamp(std::int64_t unixSeconds) {
  const std::time_t moment = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  ::localtime_r(&moment, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

}  // namespace platform
