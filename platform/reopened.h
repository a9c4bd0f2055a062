#ifndef TARVIK_PLATFORM_REOPENED_H_
#define TARVIK_PLATFORM_REOPENED_H_

#include "platform/unique_fd.h"

namespace platform {

// Opening an entry only once it was looked at, with no room between the look and the open: the
// entry is first opened as an O_PATH descriptor, which acts on nothing (no device's driver is
// called, no pipe is opened), looked at through that descriptor, and then opened for use through
// it, so that what is opened is the very entry looked at, even when its name passes to another
// entry in between.

// The entry open as the O_PATH descriptor `entry`, opened again with `flags` (O_CLOEXEC added,
// O_NOFOLLOW dropped: the descriptor leads to the entry itself, never to where a link points);
// invalid, with errno telling why, on failure.
UniqueFd reopened(int entry, int flags);

}  // namespace platform

#endif  // TARVIK_PLATFORM_REOPENED_H_
