/*
 * Records what tells one Mac folder from another and compares two such records. macIdentityOf
 * starts from the entry behind any mirrors and gathers the volume, the root folder and the user's
 * folder, leaving out what it cannot learn. mayBeSameMac lets a missing part agree with anything,
 * so only known differences separate two records. The JSON codings keep missing parts missing.
 */
#include "platform/mac_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/mirror_mounts.h"
#include "platform/volume_uuid.h"

namespace platform {
namespace {

constexpr std::int64_t kNanoseconds = 1'000'000'000;

// Accepts a negative descriptor, so that a folder that failed to open can be passed straight in
// and gives nothing.
std::optional<FolderIdentity> identityOf(int fd) {
  struct statx found {};
  if (fd < 0 ||
      ::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &found) != 0 ||
      (found.stx_mask & STATX_INO) == 0 || !S_ISDIR(found.stx_mode))
    return std::nullopt;
  FolderIdentity folder{.inode = found.stx_ino};
  // The mask tells whether the file system gave a birth time; a time of all zeros counts as
  // unknown too. 2 s and 5 ns become 2,000,000,005.
  if ((found.stx_mask & STATX_BTIME) != 0 &&
      (found.stx_btime.tv_sec != 0 || found.stx_btime.tv_nsec != 0))
    folder.born = found.stx_btime.tv_sec * kNanoseconds + found.stx_btime.tv_nsec;
  return folder;
}

// Opens one component directly below `parent` and refuses a link, so the result cannot lie
// elsewhere.
UniqueFd folderIn(int parent, const std::string& name) {
  if (parent < 0 || name.empty() || name.find('/') != std::string::npos) return UniqueFd();
  return UniqueFd(::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

template <class T>
bool agrees(const std::optional<T>& recorded, const std::optional<T>& found) {
  return !recorded || !found || *recorded == *found;
}

// Inodes must match, but birth times count only when both are known. The birth time tells apart a
// new folder that was given an old inode number.
bool sameFolder(const std::optional<FolderIdentity>& recorded,
                const std::optional<FolderIdentity>& found) {
  return !recorded || !found ||
         (recorded->inode == found->inode && agrees(recorded->born, found->born));
}

}  // namespace

MacIdentity macIdentityOf(const std::string& macFolder, const std::string& user,
                          MountTable& mounts) {
  const UniqueFd shown(::open(macFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!shown) return {};
  const UniqueFd mac = entryBehindMirrors(shown.get(), mounts);
  if (!mac) return {};
  const auto id = mountIDOf(mac.get());
  const auto mount = id ? mounts.mount(*id) : std::nullopt;
  const UniqueFd users = folderIn(mac.get(), "Users");
  // The temporary descriptor from folderIn stays open until the full expression ends, so
  // identityOf can still use it.
  return MacIdentity{.volume = mount ? volumeUuidOf(mac.get(), *mount) : std::nullopt,
                     .root = identityOf(mac.get()),
                     .user = identityOf(folderIn(users.get(), user).get())};
}

// A true result is no proof: an empty record agrees with every other.
bool mayBeSameMac(const MacIdentity& recorded, const MacIdentity& found) {
  return agrees(recorded.volume, found.volume) && sameFolder(recorded.root, found.root) &&
         sameFolder(recorded.user, found.user);
}

}  // namespace platform

using base::Json;
using base::JsonObjectReader;
using base::JsonObjectWriter;

Json base::JsonCoding<platform::FolderIdentity>::encode(const platform::FolderIdentity& folder) {
  return JsonObjectWriter().field("inode", folder.inode).field("born", folder.born).take();
}

// The inode is required because a folder cannot be compared without it; the birth time may be
// absent.
platform::FolderIdentity base::JsonCoding<platform::FolderIdentity>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return {.inode = reader.required<std::uint64_t>("inode"),
          .born = reader.optional<std::int64_t>("born")};
}

Json base::JsonCoding<platform::MacIdentity>::encode(const platform::MacIdentity& mac) {
  return JsonObjectWriter()
      .field("volume", mac.volume)
      .field("root", mac.root)
      .field("user", mac.user)
      .take();
}

platform::MacIdentity base::JsonCoding<platform::MacIdentity>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return {.volume = reader.optional<std::string>("volume"),
          .root = reader.optional<platform::FolderIdentity>("root"),
          .user = reader.optional<platform::FolderIdentity>("user")};
}
