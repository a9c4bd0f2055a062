// The stand-ins of the Mac's system tools, one program installed under each tool's name,
// answering by the name it was started under. See mac_tool.h.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mac_tools/mac_tool.h"

namespace {

using platform::mac_tools::ToolAnswer;
using Tool = ToolAnswer (*)(const std::optional<platform::mac_tools::MacFiles>&,
                            const std::vector<std::string>&);

struct NamedTool {
  std::string_view name;
  Tool answer;
};

constexpr NamedTool kTools[] = {
    {"launchctl", platform::mac_tools::launchctl},
    {"xprotect", platform::mac_tools::xprotect},
    {"spctl", platform::mac_tools::spctl},
    {"csrutil", platform::mac_tools::csrutil},
    {"fdesetup", platform::mac_tools::fdesetup},
    {"socketfilterfw", platform::mac_tools::socketfilterfw},
    {"profiles", platform::mac_tools::profiles},
    {"pkgutil", platform::mac_tools::pkgutil},
    {"killall", platform::mac_tools::killall},
};

// "/t/spctl" gives "spctl", and a name without a slash is kept whole.
std::string_view nameOf(std::string_view program) {
  const std::size_t slash = program.rfind('/');
  return slash == std::string_view::npos ? program : program.substr(slash + 1);
}

ToolAnswer answer(std::string_view name, const std::vector<std::string>& arguments) {
  const auto call = platform::mac_tools::readCall(arguments);
  for (const NamedTool& tool : kTools) {
    if (tool.name != name) continue;
    // This comes before the Mac is opened: a refused Mac leaves call.mac empty, and the tool would
    // otherwise answer as if no Mac had been named.
    if (call.badSwitches) return ToolAnswer::usage(name, "[--mac FOLDER [--mac-user NAME]] ...");
    std::optional<platform::mac_tools::MacFiles> mac;
    if (call.mac) {
      mac = platform::mac_tools::MacFiles::open(*call.mac);
      // Passing an empty `mac` on would tell the tool that none was given, so a folder that fails
      // to open ends the call here with its path in the error.
      if (!mac) return ToolAnswer::cannotTell(name, call.mac->folder + " cannot be opened");
    }
    return tool.answer(mac, call.arguments);
  }
  return ToolAnswer::usage(name, "is no tool of this program");
}

}  // namespace

int main(int count, char** arguments) {
  // A program can be started with no arguments at all, not even its name. The name is then empty
  // and matches no tool, and the range below starts at 0 so that its begin does not pass its end.
  const std::string_view name = count > 0 ? nameOf(arguments[0]) : "";
  const ToolAnswer result =
      answer(name, std::vector<std::string>(arguments + (count > 0 ? 1 : 0), arguments + count));
  std::fputs(result.output.c_str(), stdout);
  std::fputs(result.error.c_str(), stderr);
  return result.status;
}
