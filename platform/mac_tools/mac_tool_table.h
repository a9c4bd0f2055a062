#ifndef TARVIK_PLATFORM_MAC_TOOLS_MAC_TOOL_TABLE_H_
#define TARVIK_PLATFORM_MAC_TOOLS_MAC_TOOL_TABLE_H_

// What runs on this machine for each Mac system tool that the system starts: the host's own
// program where it does the Mac tool's job with the same arguments ("/usr/bin/tar" is GNU tar),
// else the project's stand-in of that tool in the tool folder. A Mac tool path without an entry
// runs nothing of the host. Callers keep the Mac tool's argument lists as they are.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class MacTools {
 public:
  // The stand-ins in `standInFolder`.
  explicit MacTools(std::string standInFolder) : standInFolder_(std::move(standInFolder)) {}
  // The stand-ins in ToolFolder::folder().
  static MacTools live();

  // The host program to start for the Mac tool at `macPath`; nothing for a path without an
  // entry.
  std::optional<std::string> program(std::string_view macPath) const;

  // The stand-in's name for the Mac tool at `macPath`; nothing for host tools and paths without
  // an entry.
  static std::optional<std::string_view> standInName(std::string_view macPath);

 private:
  std::string standInFolder_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_MAC_TOOLS_MAC_TOOL_TABLE_H_
