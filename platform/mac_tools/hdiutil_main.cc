// The stand-in of the Mac's `hdiutil`, in the two forms an update uses:
//   hdiutil attach -nobrowse -readonly -noautoopen -noverify -mountpoint MP IMAGE
//   hdiutil detach MP -force
// See platform/archives/disk_image.h for what attaching and detaching mean here. Exits 0 on
// success, 1 on a failure, 64 for other arguments.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/archives/disk_image.h"

int main(int count, char** arguments) {
  const std::vector<std::string> given(arguments + 1, arguments + count);
  const std::vector<std::string> attach{"attach",      "-nobrowse", "-readonly",
                                        "-noautoopen", "-noverify", "-mountpoint"};
  platform::UnpackFailure result;
  if (given.size() == 8 && std::equal(attach.begin(), attach.end(), given.begin())) {
    result = platform::attachImage(given[7], given[6]);
  } else if (given.size() == 3 && given[0] == "detach" && given[2] == "-force") {
    result = platform::detachImage(given[1]);
  } else {
    std::fputs(
        "usage: hdiutil attach -nobrowse -readonly -noautoopen -noverify -mountpoint MP IMAGE"
        " | hdiutil detach MP -force\n",
        stderr);
    return 64;
  }
  if (!result.failed()) return 0;
  std::fprintf(stderr, "hdiutil: %s\n", result.why.c_str());
  return 1;
}
