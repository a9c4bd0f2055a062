#include "RimvaleCore/files/file_error.h"

namespace rimvale {

FileFailure FileFailure::of(FileError code) {
  switch (code) {
    case FileError::fileNoSuchFile:
      return {code, "The file doesn\u2019t exist."};
    case FileError::fileWriteFileExists:
      return {code,
              "The file couldn\u2019t be saved because a file with the same name already "
              "exists."};
    case FileError::fileWriteVolumeReadOnly:
      return {code, "The file couldn\u2019t be saved because the volume is read only."};
  }
  return {code, "The operation couldn\u2019t be completed."};
}

}  // namespace rimvale
