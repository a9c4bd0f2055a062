/*
 * Derives the tools' folder from the running program's path and falls back to a folder named at
 * start, which is shared between threads behind one mutex.
 */
#include "platform/tool_folder.h"

#include <filesystem>
#include <optional>

#include "base/mutex.h"
#include "platform/file_status.h"
#include "platform/main_bundle.h"

namespace platform {
namespace {

base::Mutex toolFolderLock;
// Callers must hold the lock for as long as they use the returned reference.
std::optional<std::string>& namedToolFolder() TARVIK_REQUIRES(toolFolderLock) {
  static std::optional<std::string> folder;
  return folder;
}

}  // namespace

std::string ToolFolder::besideProgram(std::string_view program) {
  const std::filesystem::path path(program);
  return (path.parent_path().parent_path() / "libexec" / "tarvik").lexically_normal().string();
}

std::string ToolFolder::folder() {
  const auto program = runningProgram();
  // An unknown program becomes "/", which is its own parent, so the folder asked for is
  // "/libexec/tarvik".
  const std::string beside = besideProgram(program.value_or("/"));
  if (isFolder(beside)) return beside;
  base::MutexLock lock(toolFolderLock);
  return namedToolFolder().value_or(beside);
}

void ToolFolder::useBuildTreeFolder(std::string folder) {
  base::MutexLock lock(toolFolderLock);
  namedToolFolder() = std::move(folder);
}

std::string ToolFolder::tool(std::string_view name) { return folder() + "/" + std::string(name); }

}  // namespace platform
