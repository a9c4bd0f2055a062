#ifndef TARVIK_PLATFORM_MAC_TOOLS_MAC_TOOL_H_
#define TARVIK_PLATFORM_MAC_TOOLS_MAC_TOOL_H_

// What the stand-ins of the Mac's system tools share: the call as the application makes it
// (the Mac with the application's own switches in front of the tool's arguments,
// `--mac FOLDER [--mac-user NAME] ARGUMENTS...`), the Mac's files read through its confined
// folder, and the answer (what goes to standard output and error, and the exit status).
//
// Where the Mac's files do not say, a stand-in prints nothing on standard output and one line
// on standard error naming the file it lacked, and exits 1: the caller then cannot tell, and
// never reads a made-up answer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/plist.h"
#include "platform/mac_choice.h"
#include "platform/rooted_folder.h"

namespace platform::mac_tools {

inline constexpr int kCannotTell = 1;
inline constexpr int kUsage = 64;

struct ToolAnswer {
  int status = 0;
  std::string output = {};
  std::string error = {};

  // Nothing on standard output, and why on standard error.
  static ToolAnswer cannotTell(std::string_view tool, std::string_view why);
  static ToolAnswer usage(std::string_view tool, std::string_view forms);
};

// The Mac a stand-in answers for.
class MacFiles {
 public:
  static std::optional<MacFiles> open(const MacChoice& choice);

  bool isDemo() const { return kind_ == MacChoice::Kind::demo; }
  const RootedFolder& folder() const { return folder_; }

  // The dictionary of the property list at the Mac path `path` ("/Library/..."), read whole
  // up to 1 MiB; nothing when it is missing, unreadable or no dictionary.
  std::optional<base::PlistDictionary> plist(std::string_view path) const;

 private:
  MacFiles(RootedFolder folder, MacChoice::Kind kind) : folder_(std::move(folder)), kind_(kind) {}

  RootedFolder folder_;
  MacChoice::Kind kind_;
};

// One call of a stand-in.
struct ToolCall {
  std::optional<MacChoice> mac;        // from the leading switches; nothing without `--mac`
  std::vector<std::string> arguments;  // the tool's own, after the switches
  bool badSwitches = false;            // a switch without its value, or a Mac refused
};

ToolCall readCall(const std::vector<std::string>& arguments);

// The answers of the tools, each to its own arguments, for the Mac `mac` when one was given.
ToolAnswer launchctl(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);
ToolAnswer xprotect(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);
ToolAnswer spctl(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);
ToolAnswer csrutil(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);
ToolAnswer fdesetup(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);
ToolAnswer socketfilterfw(const std::optional<MacFiles>& mac,
                          const std::vector<std::string>& arguments);
ToolAnswer profiles(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);
ToolAnswer pkgutil(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);
ToolAnswer killall(const std::optional<MacFiles>& mac, const std::vector<std::string>& arguments);

}  // namespace platform::mac_tools

#endif  // TARVIK_PLATFORM_MAC_TOOLS_MAC_TOOL_H_
