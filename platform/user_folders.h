#ifndef TARVIK_PLATFORM_USER_FOLDERS_H_
#define TARVIK_PLATFORM_USER_FOLDERS_H_

// The Linux user's own folders and the process's working folder, read afresh on every call.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "base/bytes.h"

namespace platform {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; nothing without a home.
std::optional<std::string> dataHome();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; nothing without a home.
std::optional<std::string> configHome();

// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state; nothing without a home.
std::optional<std::string> stateHome();

// The process's working folder; "/" when it cannot be told.
std::string workingFolder();

// The whole regular file at `path` (at most `limit` bytes), or the errno of the read (ENOENT
// for a missing file, EFBIG for one over the limit).
std::variant<base::Bytes, int> readWholeFile(const std::string& path, std::size_t limit);

// `moment` in the local time zone as "yyyyMMdd-HHmmss".
std::string localTimeStamp(std::int64_t unixSeconds);

}  // namespace platform

#endif  // TARVIK_PLATFORM_USER_FOLDERS_H_
