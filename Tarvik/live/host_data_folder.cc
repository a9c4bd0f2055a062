#include "Tarvik/live/host_data_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/unique_fd.h"
#include "platform/file_moves.h"

namespace tarvik {

namespace {

using Status = DataFolder::Read::Status;

// The rest of the open file; nothing on an error or beyond `limit`.
std::optional<std::string> readAll(int fd, std::size_t limit) {
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return bytes;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
    if (bytes.size() > limit) return std::nullopt;
  }
}

}  // namespace

std::string HostDataFolder::pathOf(std::string_view name) const {
  return folder_ + "/" + std::string(name);
}

DataFolder::Read HostDataFolder::read(std::string_view name) const {
  const base::UniqueFd fd(::open(pathOf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) return {errno == ENOENT ? Status::missing : Status::failed, {}};
  auto bytes = readAll(fd.get(), kReadLimit);
  if (!bytes) return {Status::failed, {}};
  return {Status::found, std::move(*bytes)};
}

bool HostDataFolder::write(std::string_view name, std::string_view bytes) {
  platform::makeFolders(folder_);
  return platform::writeAtomically(pathOf(name), bytes) == 0;
}

}  // namespace tarvik
