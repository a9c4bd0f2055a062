#include "mac-adapters/rules/disk_rule_packs.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "mac-adapters/rules/yara_matcher.h"
#include "platform/unique_fd.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

bool writeAll(int fd, const base::Bytes& bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    written += static_cast<std::size_t>(wrote);
  }
  return true;
}

// A new file in the folder open as `folder`; an existing entry of that name (a link included)
// makes it fail, and so does a name holding NUL, which the kernel would read cut short.
bool writeNewFile(int folder, const std::string& name, const base::Bytes& bytes) {
  if (name.find('\0') != std::string::npos) return false;
  const platform::UniqueFd file(::openat(
      folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
  return file && writeAll(file.get(), bytes) && ::fsync(file.get()) == 0;
}

bool isPresent(const fs::path& path) {
  struct stat found {};
  return ::lstat(path.c_str(), &found) == 0;
}

// Puts `staging` at `target`'s place in one step; the old content, if any, ends at `staging`.
bool swapInto(const fs::path& staging, const fs::path& target) {
  if (isPresent(target))
    return ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
  return ::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0;
}

}  // namespace

bool DiskRulePackInstaller::replace(const rimvale::ItemPath& folder, const std::string& rulesName,
                                    const base::Bytes& rules, const base::Bytes& manifest) {
  const fs::path target(folder.string());
  const fs::path parent = target.parent_path();
  const fs::path staging = parent / "rules-incoming";
  std::error_code ignored;
  fs::remove_all(staging, ignored);
  fs::create_directories(parent, ignored);
  if (::mkdir(staging.c_str(), kFolderMode) != 0) return false;
  {
    const platform::UniqueFd stage(
        ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!stage || !writeNewFile(stage.get(), rulesName, rules) ||
        !writeNewFile(stage.get(), "manifest.json", manifest) || ::fsync(stage.get()) != 0)
      return false;
  }
  if (!swapInto(staging, target)) return false;
  fs::remove_all(staging, ignored);
  const platform::UniqueFd parentFolder(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parentFolder) ::fsync(parentFolder.get());
  return true;
}

std::shared_ptr<RuleStore> diskRuleStore(const rimvale::ItemPath& folder,
                                         const rimvale::ItemPath& builtin,
                                         std::optional<base::Ed25519PublicKey> key) {
  return std::make_shared<RuleStore>(rimvale::DiskFileSystem::host(),
                                     std::make_shared<DiskRulePackInstaller>(),
                                     YaraMatcher::compiling(), folder, builtin, key);
}

}  // namespace tarvik
