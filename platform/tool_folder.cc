#include "platform/tool_folder.h"

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/file_status.h"
#include "platform/main_bundle.h"

namespace platform {
namespace {

std::mutex toolFolderLock;
std::optional<std::string>& namedToolFolder() {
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
  const std::string beside = besideProgram(program.value_or("/"));
  if (isFolder(beside)) return beside;
  std::scoped_lock lock(toolFolderLock);
  return namedToolFolder().value_or(beside);
}

void ToolFolder::useBuildTreeFolder(std::string folder) {
  std::scoped_lock lock(toolFolderLock);
  namedToolFolder() = std::move(folder);
}

std::string ToolFolder::tool(std::string_view name) { return folder() + "/" + std::string(name); }

}  // namespace platform
