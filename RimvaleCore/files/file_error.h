#ifndef TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_
#define TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_

#include <string>

namespace rimvale {

// Why a change to a file tree failed; the values are the platform's file error codes.
enum class FileError {
  fileNoSuchFile = 4,
  fileWriteFileExists = 516,
  fileWriteVolumeReadOnly = 642,
};

// A failed change to a file as a value: its code and the text shown to the user (the detail
// of a skipped item). The in-memory forms and the disk forms of moves all fail with it.
struct FileFailure {
  FileError code;
  std::string description;

  // The failure of `code` with the platform's own text for it.
  static FileFailure of(FileError code);

  friend bool operator==(const FileFailure&, const FileFailure&) = default;
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_
