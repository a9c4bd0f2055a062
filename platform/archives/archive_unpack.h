#ifndef TARVIK_PLATFORM_ARCHIVES_ARCHIVE_UNPACK_H_
#define TARVIK_PLATFORM_ARCHIVES_ARCHIVE_UNPACK_H_

// The two jobs of the Mac's `ditto` that an update needs, done with libarchive: unzipping an
// archive into a folder, and copying a bundle's tree. Both write only below their destination:
// entries with ".." in their names, absolute names and entries that would be written through a
// link are refused (ARCHIVE_EXTRACT_SECURE_NODOTDOT, _SECURE_SYMLINKS, _SECURE_NOABSOLUTEPATHS),
// owners and set-id bits are never restored, other modes and times are. Both change the process's
// working folder while they run, so they belong in a program of its own (the stand-in), not in a
// threaded one.

#include <string>

namespace platform {

// Why a job failed; empty when it did not.
struct UnpackFailure {
  std::string why;
  bool failed() const { return !why.empty(); }
};

// Unzips `archive` into the existing folder `dest`. Entries under "__MACOSX/" (the AppleDouble
// files of a Mac's zip) are not written. The first refused or unreadable entry ends the job.
UnpackFailure unzip(const std::string& archive, const std::string& dest);

// Copies the tree at `source` (a folder or a single entry) to `dest`, an absolute path where
// nothing exists yet:
// links are copied as links and never followed, modes and times kept.
UnpackFailure copyTree(const std::string& source, const std::string& dest);

}  // namespace platform

#endif  // TARVIK_PLATFORM_ARCHIVES_ARCHIVE_UNPACK_H_
