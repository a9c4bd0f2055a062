/*
 * Pairs the file error chosen for an errno with the system's message for it.
 */
#include "rimvale-adapters/disk/system_failure.h"

#include <cerrno>
#include <system_error>

namespace rimvale {
namespace {

FileError codeOf(int error) {
  switch (error) {
    case EEXIST:
      return FileError::fileWriteFileExists;
    case EROFS:
      return FileError::fileWriteVolumeReadOnly;
    // ENOTDIR counts as missing too: a/b cannot exist while a is a plain file.
    case ENOENT:
    case ENOTDIR:
      return FileError::fileNoSuchFile;
    default:
      return FileError::fileWriteUnknown;
  }
}

}  // namespace

FileFailure systemFailure(int error) {
  return {codeOf(error), std::error_code(error, std::generic_category()).message()};
}

}  // namespace rimvale
