/*
 * Finds the resource folder of the running process and reads its Info.plist from there. The
 * installed folder is derived from the executable's path and tested on each call, with the
 * build-tree folder as the fallback. That fallback is shared state: useBuildTreeFolder writes it
 * and folder() reads it, both under buildTreeLock.
 */
#include "platform/main_bundle.h"

#include <filesystem>
#include <system_error>

#include "base/mutex.h"
#include "platform/file_status.h"
#include "platform/rooted_folder.h"

namespace platform {
namespace {

base::Mutex buildTreeLock;
// The reference may be used only while the lock is held.
std::optional<std::string>& buildTreeFolder() TARVIK_REQUIRES(buildTreeLock) {
  static std::optional<std::string> folder;
  return folder;
}

}  // namespace

std::optional<std::string> runningProgram() {
  // The initializer runs once even when several threads call first, and a failure is kept just
  // like a path.
  static const std::optional<std::string> program = []() -> std::optional<std::string> {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path.string();
  }();
  return program;
}

std::string MainBundle::installedFolder(std::string_view program) {
  const std::filesystem::path path(program);
  // Going up twice drops the file name and its folder: /opt/x/bin/app leads to /opt/x/share/app.
  // The root is its own parent, so /app gives /share/app.
  return (path.parent_path().parent_path() / "share" / path.filename()).lexically_normal().string();
}

std::optional<std::string> MainBundle::folder() {
  if (const auto program = runningProgram()) {
    std::string installed = installedFolder(*program);
    if (isFolder(installed)) return installed;
  }
  base::MutexLock lock(buildTreeLock);
  const auto& named = buildTreeFolder();
  // The string is copied into the result before `lock` is released, so a later useBuildTreeFolder
  // cannot change it.
  if (named && isFolder(*named)) return named;
  return std::nullopt;
}

std::optional<std::string> MainBundle::programFolder() {
  const auto program = runningProgram();
  if (!program) return std::nullopt;
  return std::filesystem::path(*program).parent_path().string();
}

void MainBundle::useBuildTreeFolder(std::string folder) {
  base::MutexLock lock(buildTreeLock);
  buildTreeFolder() = std::move(folder);
}

std::optional<base::Bytes> MainBundle::infoPlist() {
  const auto resources = folder();
  if (!resources) return std::nullopt;
  const auto bundle = RootedFolder::open(*resources, Resolution::beneath);
  if (!bundle) return std::nullopt;
  return bundle->readFile("Info.plist", kInfoPlistLimit);
}

}  // namespace platform
