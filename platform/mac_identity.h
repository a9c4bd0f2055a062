#ifndef TARVIK_PLATFORM_MAC_IDENTITY_H_
#define TARVIK_PLATFORM_MAC_IDENTITY_H_

// What tells one Mac from another where their folders' names agree: a Mac laid out anew at the
// same path, or another disk with the same file-system UUID (a cloned image), has folders of
// other ids and birth times.

#include <cstdint>
#include <optional>
#include <string>

#include "base/json.h"
#include "platform/mount_table.h"

namespace platform {

// One folder as its file system tells it apart.
struct FolderIdentity {
  std::uint64_t inode = 0;
  std::optional<std::int64_t> born = {};  // birth time, nanoseconds since 1970; where it is kept

  friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

struct MacIdentity {
  std::optional<std::string> volume = {};   // the UUID of the file system that holds the Mac folder
  std::optional<FolderIdentity> root = {};  // the Mac folder
  std::optional<FolderIdentity> user = {};  // its user's folder, Users/<user>

  friend bool operator==(const MacIdentity&, const MacIdentity&) = default;
};

// The identity of the Mac folder `macFolder` with the user `user`, taken of the folders behind
// every mirror mount (mirror_mounts.h), so that the Mac seen through one is the same Mac. A part
// that cannot be told is left out; Users and the user's folder are reached without following a
// link.
MacIdentity macIdentityOf(const std::string& macFolder, const std::string& user,
                          MountTable& mounts);

// Whether `found` may be the Mac that `recorded` was taken of: no part known to both differs
// (a birth time counts where both know it).
bool mayBeSameMac(const MacIdentity& recorded, const MacIdentity& found);

}  // namespace platform

template <>
struct base::JsonCoding<platform::FolderIdentity> {
  static Json encode(const platform::FolderIdentity& folder);
  static platform::FolderIdentity decode(const Json& json);
};

template <>
struct base::JsonCoding<platform::MacIdentity> {
  static Json encode(const platform::MacIdentity& mac);
  static platform::MacIdentity decode(const Json& json);
};

#endif  // TARVIK_PLATFORM_MAC_IDENTITY_H_
