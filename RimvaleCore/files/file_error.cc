/*
 * Turns failure codes into values that carry their own user-facing text. A caller passes a code to
 * FileFailure::of, which pairs it with a fixed English sentence from the lookup, and can later ask
 * that value for its domain, which is worked out from the code and not stored. Nothing here keeps
 * state.
 */
#include "RimvaleCore/files/file_error.h"

namespace rimvale {
namespace {

std::string textOf(FileError code) {
  switch (code) {
    case FileError::fileNoSuchFile:
      return "The file doesn\u2019t exist.";
    case FileError::fileReadCorruptFile:
      return "The file isn\u2019t in the correct format.";
    case FileError::fileWriteUnknown:
      return "The file couldn\u2019t be saved.";
    case FileError::fileWriteNoPermission:
      return "You don\u2019t have permission to save the file.";
    case FileError::fileWriteFileExists:
      return "The file couldn\u2019t be saved because a file with the same name already exists.";
    case FileError::fileWriteVolumeReadOnly:
      return "The file couldn\u2019t be saved because the volume is read only.";
    case FileError::featureUnsupported:
      return "The requested operation is not supported.";
    case FileError::unknown:
      return "An unknown error occurred.";
    case FileError::cancelled:
      return "The download was cancelled.";
    case FileError::timedOut:
      return "The request timed out.";
    case FileError::networkConnectionLost:
      return "The network connection was lost.";
    case FileError::appTransportSecurityRequiresSecureConnection:
      return "The resource could not be loaded because a secure connection is required.";
  }
  // Every named code returns above, so only a value cast from some other number gets this general
  // text.
  return "The operation couldn\u2019t be completed.";
}

}  // namespace

FileFailure FileFailure::of(FileError code) { return {code, textOf(code)}; }

ErrorDomain FileFailure::domain() const {
  // The sign alone decides: timedOut (-1001) gives url, fileWriteFileExists (516) gives file. A
  // new code must keep to that split.
  return static_cast<int>(code) < 0 ? ErrorDomain::url : ErrorDomain::file;
}

}  // namespace rimvale
