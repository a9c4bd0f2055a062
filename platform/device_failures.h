#ifndef TARVIK_PLATFORM_DEVICE_FAILURES_H_
#define TARVIK_PLATFORM_DEVICE_FAILURES_H_

#include <cstdint>

namespace platform {

// Failures of a disk itself, counted for the whole process: a volume pulled out, cut off or
// gone bad answers a request with one of these errors (EIO, ENOTCONN, ENODEV, ENOMEDIUM,
// ESTALE) where a missing or forbidden entry answers ENOENT or EACCES. A folder that could not
// be listed for such a reason is not an empty folder, and a reader that met one can tell.
//
// The calls that read entries and files (the opens, looks, link reads, listings and reads of
// this layer) note their failures here; any thread may note and ask.

// Whether `error` (an errno value) is a failure of the disk itself.
bool isDeviceFailure(int error);
// Counts `error` when it is a failure of the disk itself; leaves errno as it was.
void noteFailure(int error);
// The failures of the disk itself counted so far.
std::uint64_t deviceFailures();

}  // namespace platform

#endif  // TARVIK_PLATFORM_DEVICE_FAILURES_H_
