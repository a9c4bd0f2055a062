// The stand-in of launchctl for a Mac that is a folder. No launchd runs for such a Mac, so
// nothing is ever loaded: each verb answers as launchctl does for a job that is not there, and
// never claims a success it did not have. Callers read the exit statuses.
//
//   print DOMAIN/LABEL         113 (no such service)
//   bootout DOMAIN/LABEL       3 (no such process)
//   bootstrap DOMAIN PLIST     5 (nothing started)
//   anything else              64 (usage)

#include <cstdio>
#include <string_view>

namespace {

constexpr int kNoSuchService = 113;
constexpr int kNoSuchProcess = 3;
constexpr int kNotStarted = 5;
constexpr int kUsage = 64;

int answer(int count, char** arguments) {
  const std::string_view verb = count > 1 ? arguments[1] : "";
  if (verb == "print" && count == 3) {
    std::fprintf(stderr, "launchctl: no service %s: no launchd runs for this Mac\n", arguments[2]);
    return kNoSuchService;
  }
  if (verb == "bootout" && count == 3) {
    std::fprintf(stderr, "launchctl: %s is not loaded: no launchd runs for this Mac\n",
                 arguments[2]);
    return kNoSuchProcess;
  }
  if (verb == "bootstrap" && count == 4) {
    std::fprintf(stderr, "launchctl: %s was not started in %s: no launchd runs for this Mac\n",
                 arguments[3], arguments[2]);
    return kNotStarted;
  }
  std::fprintf(stderr,
               "usage: launchctl print DOMAIN/LABEL | bootout DOMAIN/LABEL | "
               "bootstrap DOMAIN PLIST\n");
  return kUsage;
}

}  // namespace

int main(int count, char** arguments) { return answer(count, arguments); }
