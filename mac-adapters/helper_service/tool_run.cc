/*
 * Turns a map from Mac paths to host programs into the runner the service calls for launchctl.
 */
#include "mac-adapters/helper_service/tool_run.h"

#include "platform/install_places.h"
#include "platform/root_chain.h"

namespace tarvik {

ToolRunner toolRun(std::map<std::string, std::string> programs, double limit) {
  return [programs = std::move(programs), limit](const std::string& executable,
                                                 const std::vector<std::string>& arguments) {
    const auto found = programs.find(executable);
    // Checked on each run, not once when the runner is built, so a program that loses root's
    // ownership later is no longer started.
    if (found == programs.end() || !platform::isRootOwnedProgram(found->second))
      return base::ProcessResult{.status = -1, .output = ""};
    return base::runProcess({.executable = found->second,
                             .arguments = arguments,
                             .environment = base::minimalEnvironment(),
                             .limit = limit});
  };
}

ToolRunner liveToolRun() {
  return toolRun({{std::string(kLaunchctl), platform::installedTool("launchctl")}});
}

}  // namespace tarvik
