#ifndef TARVIK_RIMVALE_ADAPTERS_DISK_SYSTEM_FAILURE_H_
#define TARVIK_RIMVALE_ADAPTERS_DISK_SYSTEM_FAILURE_H_

#include "RimvaleCore/files/file_error.h"

namespace rimvale {

// A failed system call on the Mac's disk as a file failure: the file error that stands for the
// errno (EEXIST fileWriteFileExists, EROFS fileWriteVolumeReadOnly, ENOENT and ENOTDIR
// fileNoSuchFile, anything else fileWriteUnknown) with the system's own text of the errno, so
// the detail a user reads says what the system said.
FileFailure systemFailure(int error);

}  // namespace rimvale

#endif  // TARVIK_RIMVALE_ADAPTERS_DISK_SYSTEM_FAILURE_H_
