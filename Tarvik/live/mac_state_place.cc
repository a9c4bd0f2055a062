#include "Tarvik/live/mac_state_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "base/digest.h"
#include "base/json.h"
#include "platform/entry_writes.h"
#include "platform/folder_entries.h"
#include "platform/folder_key.h"
#include "platform/unique_fd.h"

namespace tarvik {
namespace {

using Kind = MacFolderProblem::Kind;
using platform::OwnFolderProblem;

// Hex digits of the digest that name a Mac's folder on this computer.
constexpr std::size_t kKeyDigits = 32;
// The most of one old file that is copied: none of the state's files comes near it.
constexpr off_t kCopyLimit = 64 << 20;
// The most a Mac record may hold; one is a few hundred bytes.
constexpr std::size_t kRecordLimit = 64 << 10;
// The most folders of Macs that share one key.
constexpr int kMostOfOneKey = 64;

// The problem of the existing folder open as `folder` (at `path`) as the last one on the way.
std::optional<MacFolderProblem> writeProblem(int folder, const std::string& path) {
  struct statvfs volume {};
  if (::fstatvfs(folder, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
    return MacFolderProblem{Kind::readOnly, path};
  if (::faccessat(folder, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) != 0)
    return MacFolderProblem{Kind::notWritable, path};
  return std::nullopt;
}

// The name of a Mac's state folder on this computer for the key `key`: a digest of the key and
// the user.
std::string keyFolderName(const std::string& key, const platform::MacChoice& mac) {
  return base::sha256Hex(key + "\n" + mac.user).substr(0, kKeyDigits);
}

// The key of the Mac folder, its path when the kernel tells nothing.
std::string stableKeyOf(const platform::MacChoice& mac, platform::MountTable& mounts) {
  const platform::UniqueFd folder(::open(mac.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  const auto key = folder ? platform::stableFolderKey(folder.get(), mounts) : std::nullopt;
  return key.value_or("path " + mac.folder);
}

// The relative path of `path` below `folder`.
std::string below(const std::string& path, const std::string& folder) {
  std::string relative = path.substr(folder.size());
  while (relative.starts_with('/')) relative.erase(0, 1);
  return relative;
}

// How many folders on the way from the Mac folder to `dataFolder` lie above the Mac user's
// home: one, "Users" (root's on every Mac), when the data folder is in Users/<user>; else none.
std::size_t foldersAboveHome(const platform::MacChoice& mac, const std::string& dataFolder) {
  if (mac.user.empty() || mac.user.find('/') != std::string::npos) return 0;
  return isInsideMacFolder(dataFolder, mac.folder + "/Users/" + mac.user) ? 1 : 0;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// The record of the Mac in the state folder `state`; nothing when it has none that can be read.
std::optional<platform::MacIdentity> recordIn(const StateFolder& state) {
  const std::optional<base::Bytes> bytes = state.root.readFile(kMacRecordFile, kRecordLimit);
  if (!bytes) return std::nullopt;
  return base::parseJsonAs<platform::MacIdentity>(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// What is found of one folder for the Mac among the folders for Macs.
struct Found {
  enum class Is { missing, unrecorded, same, other };
  Is is;
  std::optional<OwnFolderProblem> refused = {};
};

Found lookAt(const OwnPlace& macs, const std::string& name, const platform::MacIdentity& identity) {
  const OwnStateFolder reached = StateFolder::reach({macs.home, joined(macs.below, name)}, false);
  if (reached.problem) return {Found::Is::other, reached.problem};
  if (!reached.folder) return {Found::Is::missing};
  const auto recorded = recordIn(*reached.folder);
  if (!recorded) return {Found::Is::unrecorded};
  return {platform::mayBeSameMac(*recorded, identity) ? Found::Is::same : Found::Is::other};
}

// The folder chosen for a Mac among the folders for Macs.
struct Chosen {
  std::string name;
  std::optional<std::string> formerName = {};  // the folder to rename to `name`
};

// The folder for the Mac of `identity` among the folders for Macs `macs`: of those named by
// `key` (the key's name, then with "-2", "-3", … up to the first missing one) the first whose
// record fits, else the first without a record; else the folder an older Tarvik named by
// `formerKey` when it has no record or one that fits, to be renamed to the first missing one;
// else the first missing one. Why none can be used when a folder on the way is not the user's
// own.
std::variant<Chosen, OwnFolderProblem> folderFor(const OwnPlace& macs, const std::string& key,
                                                 const std::string& formerKey,
                                                 const platform::MacIdentity& identity) {
  std::optional<std::string> unrecorded;
  std::string free;
  for (int number = 1; number <= kMostOfOneKey + 1 && free.empty(); ++number) {
    const std::string name = number == 1 ? key : key + "-" + std::to_string(number);
    const Found found = lookAt(macs, name, identity);
    if (found.refused) return *found.refused;
    if (found.is == Found::Is::same) return Chosen{name};
    if (found.is == Found::Is::unrecorded && !unrecorded) unrecorded = name;
    if (found.is == Found::Is::missing || number > kMostOfOneKey) free = name;
  }
  if (unrecorded) return Chosen{*unrecorded};
  if (formerKey != key) {
    const Found former = lookAt(macs, formerKey, identity);
    if (former.refused) return *former.refused;
    if (former.is == Found::Is::same || former.is == Found::Is::unrecorded)
      return Chosen{free, formerKey};
  }
  return Chosen{free};
}

// Renames the folder for Macs `formerName` to the place's own name, where nothing is yet.
void takeFormerFolder(const StatePlace& place, const std::string& formerName) {
  const OwnPlace& own = *place.own;
  const std::size_t cut = own.below.rfind('/');
  const OwnPlace macs{own.home, cut == std::string::npos ? "" : own.below.substr(0, cut)};
  const OwnStateFolder folder = StateFolder::reach(macs, false);
  if (!folder.folder) return;
  const auto from = folder.folder->root.slot(formerName);
  const auto to = folder.folder->root.slot(own.below.substr(cut + 1));
  // A folder that cannot be renamed leaves the state to begin afresh, as without it.
  if (from && to) platform::renameWithoutReplacing(*from, *to).ignore();
}

// Copies the regular files at the top of the folder open as `from` into `to`.
void copyTopFiles(int from, const StateFolder& to) {
  for (const platform::ListedEntry& entry : platform::listFolder(from)) {
    const platform::UniqueFd file(
        ::openat(from, entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kCopyLimit)
      continue;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    if (::pread(file.get(), bytes.data(), bytes.size(), 0) != status.st_size) continue;
    // Best effort, like the reads above: a file that cannot be copied is left out.
    if (const auto slot = to.root.slot(entry.name))
      platform::writeAtomicallyAt(*slot, bytes).ignore();
  }
}

// Copies what the Mac's data folder `dataFolder` kept before into the new state folder `state`.
void copyFormerState(const platform::MacChoice& mac, const std::string& dataFolder,
                     const StateFolder& state) {
  if (!isInsideMacFolder(dataFolder, mac.folder)) return;
  const platform::UniqueFd macFolder(::open(mac.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!macFolder) return;
  const platform::UniqueFd old =
      platform::openFolderBelow(macFolder.get(), below(dataFolder, mac.folder));
  if (old) copyTopFiles(old.get(), state);
}

std::variant<StateFolder, OwnFolderProblem> openOnThisComputer(const StatePlace& place,
                                                               const platform::MacChoice& mac,
                                                               const std::string& dataFolder) {
  if (place.formerName) takeFormerFolder(place, *place.formerName);
  const bool fresh = !StateFolder::reach(*place.own, false).folder;
  OwnStateFolder reached = StateFolder::reach(*place.own, true);
  if (reached.problem) return *reached.problem;
  if (!reached.folder) return OwnFolderProblem{OwnFolderProblem::Kind::unreadable, place.folder};
  const StateFolder& state = *reached.folder;
  if (fresh) copyFormerState(mac, dataFolder, state);
  if (!recordIn(state)) {
    // Without its record the folder is taken again by the next start of this Mac, and only then.
    if (const auto slot = state.root.slot(kMacRecordFile))
      platform::writeAtomicallyAt(*slot, base::compactJson(base::toJson(place.identity))).ignore();
  }
  return std::move(*reached.folder);
}

}  // namespace

FolderTrouble troubleOf(OwnFolderProblem::Kind kind) {
  switch (kind) {
    case OwnFolderProblem::Kind::link:
      return FolderTrouble::link;
    case OwnFolderProblem::Kind::notFolder:
      return FolderTrouble::notFolder;
    case OwnFolderProblem::Kind::otherUser:
      return FolderTrouble::otherUser;
    case OwnFolderProblem::Kind::unreadable:
      break;
  }
  return FolderTrouble::unreadable;
}

std::optional<MacFolderProblem> macFolderProblem(const platform::MacChoice& mac,
                                                 const std::string& dataFolder) {
  const platform::OwnFolderReach reach = platform::reachOwnFolder(
      mac.folder, below(dataFolder, mac.folder), false, foldersAboveHome(mac, dataFolder));
  if (reach.problem) return MacFolderProblem{troubleOf(reach.problem->kind), reach.problem->folder};
  if (!reach.folder) return MacFolderProblem{Kind::unreadable, mac.folder};
  return writeProblem(reach.folder.get(), reach.path);
}

StatePlace chooseStatePlace(const platform::MacChoice& mac, const std::string& dataFolder,
                            const OwnPlace& macs) {
  if (!isInsideMacFolder(dataFolder, mac.folder)) return {.folder = dataFolder};
  std::optional<MacFolderProblem> problem = macFolderProblem(mac, dataFolder);
  if (!problem && mac.kind == platform::MacChoice::Kind::demo)
    return {.folder = dataFolder, .onMac = true};
  platform::MountTable mounts;
  StatePlace place{.folder = {},
                   .problem = std::move(problem),
                   .identity = platform::macIdentityOf(mac.folder, mac.user, mounts)};
  const auto chosen = folderFor(macs, keyFolderName(stableKeyOf(mac, mounts), mac),
                                keyFolderName("path " + mac.folder, mac), place.identity);
  if (const auto* refused = std::get_if<OwnFolderProblem>(&chosen)) {
    place.folder = refused->folder;
    place.refused = *refused;
    return place;
  }
  const Chosen& folder = std::get<Chosen>(chosen);
  place.folder = macs.path() + "/" + folder.name;
  place.own = OwnPlace{.home = macs.home, .below = joined(macs.below, folder.name)};
  place.formerName = folder.formerName;
  return place;
}

std::variant<StateFolder, OwnFolderProblem> openStateFolder(const StatePlace& place,
                                                            const platform::MacChoice& mac,
                                                            const std::string& dataFolder) {
  if (place.refused) return *place.refused;
  if (place.own) return openOnThisComputer(place, mac, dataFolder);
  auto state = StateFolder::open(place.folder, place.onMac ? std::optional(mac) : std::nullopt);
  if (!state) return OwnFolderProblem{OwnFolderProblem::Kind::unreadable, place.folder};
  return std::move(*state);
}

}  // namespace tarvik
