#include "mac-adapters/rules/disk_rule_packs.h"

#include <cerrno>

#include "mac-adapters/rules/yara_matcher.h"
#include "platform/entry_writes.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr std::string_view kStagingName = "rules-incoming";

// The path below the rooted folder that `path` names ("" for "/").
std::string relativeOf(const rimvale::ItemPath& path) { return path.string().substr(1); }

// A new file `name` in the folder at `folder`; an existing entry of that name (a link included)
// makes it fail, and so does a name holding NUL or "/", which would name another entry.
bool writeNewFile(const platform::RootedFolder& root, const rimvale::ItemPath& folder,
                  const std::string& name, const base::Bytes& bytes) {
  if (name.empty() || name.find_first_of(std::string_view("\0/", 2)) != std::string::npos)
    return false;
  const auto slot = root.slot(relativeOf(folder.appending(name)));
  return slot && platform::writeNewFileAt(*slot, base::rawText(bytes), kFileMode) == 0;
}

// Puts the staging folder at the target's place in one step; the old content, if any, ends in
// the staging folder's place.
bool swapInto(const platform::RootedFolder& root, const rimvale::ItemPath& staging,
              const rimvale::ItemPath& target) {
  const auto from = root.slot(relativeOf(staging));
  const auto to = root.slot(relativeOf(target));
  if (!from || !to) return false;
  if (root.status(relativeOf(target))) return platform::exchangeEntries(*from, *to) == 0;
  return platform::renameWithoutReplacing(*from, *to) == 0;
}

void removeTree(const platform::RootedFolder& root, const rimvale::ItemPath& path) {
  // Best effort: what stays is cleared by the next install.
  if (const auto slot = root.slot(relativeOf(path))) platform::removeTreeAt(*slot).ignore();
}

}  // namespace

bool DiskRulePackInstaller::replace(const rimvale::ItemPath& folder, const std::string& rulesName,
                                    const base::Bytes& rules, const base::Bytes& manifest) {
  if (folder.isRoot()) return false;
  const rimvale::ItemPath staging = folder.parent().appending(kStagingName);
  removeTree(root_, staging);
  if (platform::makeFoldersIn(root_, relativeOf(staging), kFolderMode) != 0) return false;
  if (!writeNewFile(root_, staging, rulesName, rules) ||
      !writeNewFile(root_, staging, "manifest.json", manifest) || !swapInto(root_, staging, folder))
    return false;
  removeTree(root_, staging);
  return true;
}

std::shared_ptr<RuleStore> diskRuleStore(const platform::RootedFolder& state,
                                         const rimvale::ItemPath& folder,
                                         const rimvale::ItemPath& builtin,
                                         std::optional<base::Ed25519PublicKey> key) {
  return std::make_shared<RuleStore>(
      rimvale::DiskFileSystem::within(state), std::make_shared<DiskRulePackInstaller>(state),
      YaraMatcher::compiling(), folder, rimvale::DiskFileSystem::host(), builtin, key);
}

}  // namespace tarvik
