#ifndef TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_
#define TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_

#include <string>

namespace rimvale {

// Why a change to a file tree or a download failed; the values are the platform's codes of
// its file errors (positive) and of its URL loading errors (negative), which never overlap.
enum class FileError {
  // File errors.
  fileNoSuchFile = 4,
  fileReadCorruptFile = 259,
  fileWriteUnknown = 512,
  fileWriteNoPermission = 513,
  fileWriteFileExists = 516,
  fileWriteVolumeReadOnly = 642,
  featureUnsupported = 3328,
  // URL loading errors.
  unknown = -1,
  cancelled = -999,
  timedOut = -1001,
  networkConnectionLost = -1005,
  appTransportSecurityRequiresSecureConnection = -1022,
};

// The family of codes an error belongs to.
enum class ErrorDomain { file, url };

// A failed change to a file, or a failed download, as a value: its code and the text shown to
// the user (the detail of a skipped item). The in-memory forms and the disk forms of moves and
// the downloads all fail with it.
struct FileFailure {
  FileError code;
  std::string description;

  // The failure of `code` with the platform's own text for it.
  static FileFailure of(FileError code);

  ErrorDomain domain() const;

  friend bool operator==(const FileFailure&, const FileFailure&) = default;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_
