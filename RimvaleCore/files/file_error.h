#ifndef TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_
#define TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_

namespace rimvale {

// Why a change to a file tree failed; the values are the platform's file error codes.
enum class FileError {
  fileNoSuchFile = 4,
  fileWriteFileExists = 516,
};

}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_FILES_FILE_ERROR_H_
