#include "Tarvik/live/state_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_moves.h"

namespace tarvik {
namespace {

// `path` without its leading and trailing "/"s.
std::string trimmed(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  while (path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

// Makes the folder at the host path `folder` (mode 0700, its missing parents as the umask
// says) unless it is there.
void makeFolder(const std::string& folder) {
  constexpr mode_t kFolderMode = 0700;
  if (::mkdir(folder.c_str(), kFolderMode) == 0 || errno != ENOENT) return;
  // The mkdir below tells whether the folder came to be.
  platform::makeFolders(std::filesystem::path(folder).parent_path().string()).ignore();
  ::mkdir(folder.c_str(), kFolderMode);
}

}  // namespace

rimvale::ItemPath StateFolder::path() const { return rimvale::ItemPath().appending(relative); }

bool isInsideMacFolder(const std::string& path, const std::string& macFolder) {
  return path == macFolder || (path.starts_with(macFolder) && path[macFolder.size()] == '/');
}

std::optional<StateFolder> StateFolder::open(const std::string& folder,
                                             const std::optional<platform::MacChoice>& mac) {
  if (mac && isInsideMacFolder(folder, mac->folder)) {
    auto root = platform::RootedFolder::open(mac->folder, platform::Resolution::inRoot);
    if (!root) return std::nullopt;
    return StateFolder{std::move(*root), trimmed(folder.substr(mac->folder.size()))};
  }
  // The host's own folder: its links are the user's. It is made first, so that what is made
  // below it is resolved from it alone.
  makeFolder(folder);
  auto root = platform::RootedFolder::open(folder, platform::Resolution::anywhere);
  if (!root) return std::nullopt;
  return StateFolder{std::move(*root), ""};
}

OwnStateFolder StateFolder::reach(const OwnPlace& place, bool make) {
  const platform::OwnFolderReach reached = platform::reachOwnFolder(place.home, place.below, make);
  if (reached.problem) return {.folder = std::nullopt, .problem = reached.problem};
  if (!reached.whole) return {};
  auto root = platform::RootedFolder::open("/proc/self/fd/" + std::to_string(reached.folder.get()),
                                           platform::Resolution::anywhere);
  if (!root)
    return {.folder = std::nullopt,
            .problem = platform::OwnFolderProblem{platform::OwnFolderProblem::Kind::unreadable,
                                                  place.path()}};
  return {.folder = StateFolder{std::move(*root), ""}, .problem = std::nullopt};
}

}  // namespace tarvik
