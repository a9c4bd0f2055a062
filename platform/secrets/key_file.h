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

// Puts `secret` in place of whatever is at `path`. Missing folders on the way are made (mode
// 0700); the secret goes into a new file beside the path, created with mode 0600 in the same
// step that makes it (no other mode is ever seen) and flushed, which is then renamed over the
// path. False on any failure, and then no new file is left behind.
bool replaceKeyFile(const std::string& path, const base::Bytes& secret);

}  // namespace platform

#endif  // TARVIK_PLATFORM_SECRETS_KEY_FILE_H_
