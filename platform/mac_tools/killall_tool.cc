// The stand-in of killall for a Mac that is a folder. None of the Mac's processes runs here, so
// no name ever matches, and the host's own processes are never signalled: every call answers as
// killall does when nothing matches.

#include "platform/mac_tools/mac_tool.h"

namespace platform::mac_tools {

ToolAnswer killall(const std::optional<MacFiles>&, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return ToolAnswer::usage("killall", "PROCESS_NAME...");
  return {.status = 1, .error = "No matching processes belonging to you were found\n"};
}

}  // namespace platform::mac_tools
