/*
 * Reads and writes whole files by name in one folder on disk, and pairs two such folders, the
 * app's and this computer's, for the model. Each name is joined to the folder's path relative to
 * its root, and the root then opens the file or gives the slot to write in. Reading leaves the
 * disk as it is, while writing first makes the folders on the way. The liveModelFolders overloads
 * differ in what the caller already has open, and all end in the one taking two open folders.
 */
#include "Tarvik/live/host_data_folder.h"

#include <unistd.h>

#include <cerrno>

#include "Tarvik/model/former_host_paths_folder.h"
#include "platform/entry_writes.h"
#include "platform/user_folders.h"

namespace tarvik {

namespace {

using Status = DataFolder::Read::Status;

// Applies to folders made here; one that already exists keeps its mode.
constexpr mode_t kFolderMode = 0700;

// The rest of the open file; nothing on an error or beyond `limit`.
std::optional<std::string> readAll(int fd, std::size_t limit) {
  std::string bytes;
  char buffer[65536];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) return bytes;
    if (count < 0) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
    // Checked after the append, so exactly `limit` bytes still pass and the string outgrows the
    // limit by at most one buffer.
    if (bytes.size() > limit) return std::nullopt;
  }
}

}  // namespace

std::optional<HostDataFolder> HostDataFolder::open(const std::string& folder,
                                                   const std::optional<platform::MacChoice>& mac) {
  auto opened = StateFolder::open(folder, mac);
  if (!opened) return std::nullopt;
  return HostDataFolder(std::move(*opened));
}

std::string HostDataFolder::pathOf(std::string_view name) const {
  const std::string& relative = folder_.relative;
  // An empty relative path means the root itself; joining it would give "/name". Otherwise "a/b"
  // and "x" give "a/b/x".
  return relative.empty() ? std::string(name) : relative + "/" + std::string(name);
}

DataFolder::Read HostDataFolder::read(std::string_view name) const {
  const std::string path = pathOf(name);
  const platform::UniqueFd fd = folder_.root.openRegularFile(path);
  if (!fd) {
    // errno is tested first, before the status call can change it. A file counts as missing only
    // if the status call finds nothing there either; otherwise the read failed.
    const bool missing = errno == ENOENT && !folder_.root.status(path);
    return {missing ? Status::missing : Status::failed, {}};
  }
  auto bytes = readAll(fd.get(), kReadLimit);
  if (!bytes) return {Status::failed, {}};
  return {Status::found, std::move(*bytes)};
}

bool HostDataFolder::makeFolders() const {
  const std::string& relative = folder_.relative;
  std::size_t end = 0;
  while (end < relative.size()) {
    // Searching from end + 1 steps past the slash found last: "a/b/c" yields "a", "a/b", "a/b/c",
    // parents before children. An empty path skips the loop and succeeds.
    end = relative.find('/', end + 1);
    if (end == std::string::npos) end = relative.size();
    const auto slot = folder_.root.slot(relative.substr(0, end));
    if (!slot) return false;
    const int error = platform::makeFolderAt(*slot, kFolderMode);
    // EEXIST is the usual case from the second write on, and also covers another process making
    // the folder first.
    if (error != 0 && error != EEXIST) return false;
  }
  return true;
}

bool HostDataFolder::write(std::string_view name, std::string_view bytes) {
  if (!makeFolders()) return false;
  const auto slot = folder_.root.slot(pathOf(name));
  return slot && platform::writeAtomicallyAt(*slot, bytes) == 0;
}

std::string formerHostFolderOf(const platform::MacChoice& mac) {
  return mac.kind == platform::MacChoice::Kind::demo ? mac.folder : std::string();
}

std::variant<ModelFolders, platform::OwnFolderProblem> liveModelFolders(
    StateFolder app, const platform::MacChoice& mac) {
  const std::optional<std::string> state = platform::stateHome();
  if (!state)
    return platform::OwnFolderProblem{platform::OwnFolderProblem::Kind::unreadable,
                                      "~/.local/state"};
  OwnStateFolder computer = StateFolder::reach({.home = *state, .below = "tarvik"}, true);
  // The specific problem goes to the caller first; no folder and no problem is reported as
  // unreadable.
  if (computer.problem) return *computer.problem;
  if (!computer.folder)
    return platform::OwnFolderProblem{platform::OwnFolderProblem::Kind::unreadable,
                                      *state + "/tarvik"};
  return liveModelFolders(std::move(app), mac, std::move(*computer.folder));
}

std::optional<ModelFolders> liveModelFolders(StateFolder app, const platform::MacChoice& mac,
                                             const std::string& computerFolder) {
  auto computer = StateFolder::open(computerFolder, std::nullopt);
  if (!computer) return std::nullopt;
  return liveModelFolders(std::move(app), mac, std::move(*computer));
}

ModelFolders liveModelFolders(StateFolder app, const platform::MacChoice& mac,
                              StateFolder computer) {
  std::shared_ptr<DataFolder> appFolderOfMac = std::make_shared<HostDataFolder>(std::move(app));
  std::string former = formerHostFolderOf(mac);
  // The wrapper takes over the plain folder, so the model reaches it only through the wrapper.
  // `former` is moved into the result only afterwards, because the wrapper needs it here.
  if (!former.empty())
    appFolderOfMac = std::make_shared<FormerHostPathsFolder>(std::move(appFolderOfMac), former);
  return ModelFolders{.app = std::move(appFolderOfMac),
                      .computer = std::make_shared<HostDataFolder>(std::move(computer)),
                      .formerHostFolder = std::move(former)};
}

std::optional<ModelFolders> liveModelFolders(const std::string& appFolder,
                                             const platform::MacChoice& mac,
                                             const std::string& computerFolder) {
  auto app = StateFolder::open(appFolder, mac);
  if (!app) return std::nullopt;
  return liveModelFolders(std::move(*app), mac, computerFolder);
}

}  // namespace tarvik
