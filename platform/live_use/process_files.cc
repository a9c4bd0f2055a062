/*
 * Finds the files that processes hold open by reading the descriptor links below each numbered
 * folder of a proc tree, and the program of one process from its exe link. `heldFiles` and
 * `isHeldOpen` share one walk, which hands each matching link to a callback and stops when that
 * answers false. Processes whose folder cannot be opened are passed over, so the results cover
 * only what the caller may read.
 */
#include "platform/live_use/process_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "platform/unique_fd.h"

namespace platform {
namespace {

// The longest link target read from fd/; device paths are far shorter.
constexpr std::size_t kLinkLimit = 4096;

// A folder stream that closes itself.
struct FolderStream {
  explicit FolderStream(int fd) : stream(fd >= 0 ? ::fdopendir(fd) : nullptr) {
    // On success the stream owns the descriptor and `closedir` closes it; after a failed
    // `fdopendir` it is still open and must be closed here.
    if (stream == nullptr && fd >= 0) ::close(fd);
  }
  ~FolderStream() {
    if (stream != nullptr) ::closedir(stream);
  }
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;
  DIR* stream;
};

std::optional<int> processID(std::string_view name) {
  int pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // Passes over the other entries of proc, such as "self", which are not wholly a number.
  if (error != std::errc() || end != name.data() + name.size() || pid < 1) return std::nullopt;
  return pid;
}

// The process ids below `proc`, in increasing order.
std::vector<int> processIDs(const std::filesystem::path& proc) {
  std::vector<int> pids;
  FolderStream folder(::open(proc.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.stream == nullptr) return pids;
  while (const dirent* entry = ::readdir(folder.stream)) {
    if (const auto pid = processID(entry->d_name)) pids.push_back(*pid);
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

std::optional<std::string> linkText(int folder, const char* name, std::size_t limit) {
  std::string target(limit, '\0');
  const ssize_t length = ::readlinkat(folder, name, target.data(), target.size());
  // Fails when the link is gone, for example a descriptor closed since it was listed.
  if (length < 1) return std::nullopt;
  // `readlinkat` writes no terminator, so its length sets the size; a target longer than `limit`
  // comes back cut to `limit` bytes.
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// Calls `take` with each descriptor of each process whose link begins with `prefix`, until it
// answers false.
void walkHeldFiles(const std::filesystem::path& proc, std::string_view prefix,
                   const std::function<bool(const HeldFile&)>& take) {
  for (int pid : processIDs(proc)) {
    const std::filesystem::path fds = proc / std::to_string(pid) / "fd";
    FolderStream folder(::open(fds.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.stream == nullptr) continue;
    // Still owned by the stream, so it is not closed here.
    const int fd = ::dirfd(folder.stream);
    while (const dirent* entry = ::readdir(folder.stream)) {
      if (entry->d_name[0] == '.') continue;
      const auto target = linkText(fd, entry->d_name, kLinkLimit);
      if (!target || !target->starts_with(prefix)) continue;
      if (!take(HeldFile{.pid = pid, .path = *target})) return;
    }
  }
}

}  // namespace

std::vector<HeldFile> heldFiles(const std::filesystem::path& proc, std::string_view prefix) {
  std::vector<HeldFile> held;
  walkHeldFiles(proc, prefix, [&](const HeldFile& file) {
    held.push_back(file);
    return true;
  });
  return held;
}

bool isHeldOpen(const std::filesystem::path& proc, std::string_view path) {
  bool held = false;
  walkHeldFiles(proc, path, [&](const HeldFile& file) {
    // The walk matches by prefix, so a search for "/dev/video1" is also handed "/dev/video10";
    // only an equal path counts, and the first one ends the walk.
    held = file.path == path;
    return !held;
  });
  return held;
}

std::optional<std::string> executablePath(const std::filesystem::path& proc, int pid) {
  const std::filesystem::path folder = proc / std::to_string(pid);
  const UniqueFd opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened) return std::nullopt;
  return linkText(opened.get(), "exe", kExecutablePathLimit);
}

}  // namespace platform
