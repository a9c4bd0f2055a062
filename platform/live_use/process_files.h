#ifndef TARVIK_PLATFORM_LIVE_USE_PROCESS_FILES_H_
#define TARVIK_PLATFORM_LIVE_USE_PROCESS_FILES_H_

// What /proc tells of the files that the machine's processes hold open and of the programs they
// run. Only the entries the user may read are seen; nothing here ever opens a device.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One open descriptor of a process: the process id and the path its link in fd/ names.
struct HeldFile {
  int pid;
  std::string path;
};

// The descriptors of every process below `proc` whose link names a path beginning with
// `prefix`, by process id, then in descriptor folder order. A process whose fd folder the user
// may not read, or that ends during the walk, is skipped.
std::vector<HeldFile> heldFiles(const std::filesystem::path& proc, std::string_view prefix);

// Whether some process holds exactly `path` open; the walk stops at the first that does.
bool isHeldOpen(const std::filesystem::path& proc, std::string_view path);

// The longest executable path read, as the buffer for it is sized.
inline constexpr std::size_t kExecutablePathLimit = 4096;

// The bytes of the link proc/<pid>/exe, cut to kExecutablePathLimit; nothing when the
// process has ended, may not be examined or names nothing.
std::optional<std::string> executablePath(const std::filesystem::path& proc, int pid);

}  // namespace platform

#endif  // TARVIK_PLATFORM_LIVE_USE_PROCESS_FILES_H_
