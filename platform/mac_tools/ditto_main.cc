// The stand-in of the Mac's `ditto`, in the two forms an update uses:
//   ditto -x -k ARCHIVE DEST   unzips ARCHIVE into the folder DEST
//   ditto SRC DEST             copies the tree SRC to DEST
// See platform/archives/archive_unpack.h for what either writes. Exits 0 when the whole job
// was done, 1 when anything was refused or failed, 64 for other arguments.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/archives/archive_unpack.h"

int main(int count, char** arguments) {
  const std::vector<std::string> given(arguments + 1, arguments + count);
  platform::UnpackFailure result;
  if (given.size() == 4 && given[0] == "-x" && given[1] == "-k") {
    result = platform::unzip(given[2], given[3]);
  } else if (given.size() == 2 && !given[0].starts_with("-")) {
    result = platform::copyTree(given[0], given[1]);
  } else {
    std::fputs("usage: ditto -x -k ARCHIVE DEST | ditto SRC DEST\n", stderr);
    return 64;
  }
  if (!result.failed()) return 0;
  std::fprintf(stderr, "ditto: %s\n", result.why.c_str());
  return 1;
}
