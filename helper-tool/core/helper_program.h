#ifndef TARVIK_HELPER_TOOL_CORE_HELPER_PROGRAM_H_
#define TARVIK_HELPER_TOOL_CORE_HELPER_PROGRAM_H_

// TarvikHelper as a program: the checks before it starts, the listening socket, the caller
// check, the service of its one Mac and the serving loop until it is idle.

#include <string>

#include "helper-tool/core/helper_server.h"

namespace tarvik::helper {

// The exit status of a helper that refuses to start: not root, or its configuration or Mac
// folder missing or unsafe (EX_CONFIG).
inline constexpr int kRefusedStart = 78;
// The exit status when its socket cannot be had (EX_OSERR).
inline constexpr int kNoSocket = 71;

struct HelperProgramPlaces {
  std::string config;  // the configuration file (platform::HelperConfig)
  std::string socket;  // bound here when systemd passed no socket
  double readLimit = kReadLimit;
};

// The machine's helper: the install's configuration and /run/tarvik/<mach service>.
HelperProgramPlaces installedHelperPlaces();

// Runs the helper and gives its exit status: 0 when it ends for idleness or on SIGTERM, SIGINT
// or SIGHUP; kRefusedStart (with one line on standard error) when it does not run as root,
// when the configuration is not a root-owned file writable by nobody else in root's folders,
// does not read, or names a Mac folder that is not root's alone; kNoSocket when the socket
// cannot be had. It writes nothing about requests.
int runHelperProgram(const HelperProgramPlaces& places);

}  // namespace tarvik::helper

#endif  // TARVIK_HELPER_TOOL_CORE_HELPER_PROGRAM_H_
