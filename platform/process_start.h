#ifndef TARVIK_PLATFORM_PROCESS_START_H_
#define TARVIK_PLATFORM_PROCESS_START_H_

#include <optional>

#include "platform/file_status.h"

namespace platform {

// When this process started, in seconds since 1970 (whole clock ticks of /proc/self/stat past
// the boot time of /proc/stat); nothing when the system does not tell. What an earlier run
// left was last changed before it.
std::optional<Timestamp> processStart();

}  // namespace platform

#endif  // TARVIK_PLATFORM_PROCESS_START_H_
