#ifndef TARVIK_PLATFORM_SECRETS_KEY_FILE_H_
#define TARVIK_PLATFORM_SECRETS_KEY_FILE_H_

#include <cstddef>
#include <optional>
#include <string>

#include "base/bytes.h"

namespace platform {

// A secret kept in a file of its own on the host, readable and writable by its owner only.

// At most `limit` bytes from the start of the regular file at `path`; nothing when there is no
// such file or it cannot be read.
std::optional<base::Bytes> readKeyFile(const std::string& path, std::size_t limit);

// What stands at a key file's path, read only when it is fit to hold a secret of the user's.
struct OwnKeyFile {
  enum class State {
    missing,     // nothing at the path, or no folder on the way to it
    read,        // a regular file of the user's own of exactly the size asked for: `bytes`
    unreadable,  // it cannot be read, or it is not a regular file
    wrongSize,   // a file of the user's own of another size
    link,        // a symbolic link, which is never followed
    otherOwner,  // a file that belongs to another user
  };
  State state;
  base::Bytes bytes{};
};

// The key file at `path` when it is a regular file of this process's user holding exactly
// `size` bytes; otherwise what is wrong with it. Nothing is changed at the path.
OwnKeyFile readOwnKeyFile(const std::string& path, std::size_t size);

// Puts `secret` in place of whatever is at `path`. Missing folders on the way are made (mode
// 0700); the secret goes into a new file beside the path, created with mode 0600 in the same
// step that makes it (no other mode is ever seen) and flushed, which is then renamed over the
// path. False on any failure, and then no new file is left behind.
bool replaceKeyFile(const std::string& path, const base::Bytes& secret);

// Puts `secret` at `path` as replaceKeyFile does, but only where nothing stands yet: a key that
// another process made in the meantime is kept. False when anything is at the path or on any
// failure, and then no new file is left behind.
bool createKeyFile(const std::string& path, const base::Bytes& secret);

}  // namespace platform

#endif  // TARVIK_PLATFORM_SECRETS_KEY_FILE_H_
