#ifndef TARVIK_MAC_ADAPTERS_HELPER_SERVICE_TOOL_RUN_H_
#define TARVIK_MAC_ADAPTERS_HELPER_SERVICE_TOOL_RUN_H_

// How TarvikHelper runs a system tool as root: only the programs it knows, each by a fixed
// host path that root alone controls, never one from the Mac folder or from a place a user can
// write; with a fixed minimal environment and a time limit, so a stuck tool cannot hold the
// helper.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/process_runner.h"

namespace tarvik {

// Runs the tool that the service names by its Mac path with the given arguments: the exit
// status and the standard output (standard error is dropped).
using ToolRunner = std::function<base::ProcessResult(const std::string& executable,
                                                     const std::vector<std::string>& arguments)>;

// The limit of every tool run, in seconds.
inline constexpr double kToolLimit = 5.0;

// The Mac's launchctl, as the service names it.
inline constexpr std::string_view kLaunchctl = "/bin/launchctl";

// A run of the host program that `programs` gives for each Mac path. A Mac path it does not
// give, or a program that root alone may change (`platform::isRootOwnedProgram`),
// is not started and answers status -1; so does a run past `limit`.
ToolRunner toolRun(std::map<std::string, std::string> programs, double limit = kToolLimit);

// The installed stand-in launchctl (libexec/tarvik/launchctl) for "/bin/launchctl".
ToolRunner liveToolRun();

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_HELPER_SERVICE_TOOL_RUN_H_
