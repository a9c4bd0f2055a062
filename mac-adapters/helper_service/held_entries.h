#ifndef TARVIK_MAC_ADAPTERS_HELPER_SERVICE_HELD_ENTRIES_H_
#define TARVIK_MAC_ADAPTERS_HELPER_SERVICE_HELD_ENTRIES_H_

// The descriptor steps of the helper's service: entries named inside folders it opened itself,
// never by path.

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>

#include "platform/entry_writes.h"
#include "platform/unique_fd.h"

namespace tarvik::held_entries {

// The entry `name` of the open folder `folder`, as the platform's write layer takes it.
platform::EntrySlot slotIn(const platform::UniqueFd& folder, const std::string& name);

// The status of the open descriptor `fd`.
std::optional<struct stat> statusOf(int fd);

// Whether the open folder's own status keeps it root's: owner 0 and no group or other bits
// in `mask` (022 for a folder a file is taken from or put back in, 077 for the helper's own).
bool isRootFolder(const platform::UniqueFd& folder, mode_t mask);

// The regular file `name` of `folder`, opened for reading without following a link and
// without waiting on a pipe or device.
platform::UniqueFd openFile(const platform::UniqueFd& folder, const std::string& name);

// The SHA-256 of everything read through `file` from its start, as lower-case hex; nothing
// when a read fails, never the digest of a part.
std::optional<std::string> digestOf(int file);

// The bytes of the regular file `name` of `folder`; nothing when it is missing, no regular
// file, unreadable or longer than `limit`.
std::optional<std::string> readFile(const platform::UniqueFd& folder, const std::string& name,
                                    std::size_t limit);

}  // namespace tarvik::held_entries

#endif  // TARVIK_MAC_ADAPTERS_HELPER_SERVICE_HELD_ENTRIES_H_
