#include "platform/mac_tools/mac_tool.h"

#include <variant>

namespace platform::mac_tools {
namespace {

constexpr std::size_t kToolPlistLimit = 1024 * 1024;

}  // namespace

ToolAnswer ToolAnswer::cannotTell(std::string_view tool, std::string_view why) {
  return {.status = kCannotTell,
          .error = std::string(tool) + ": cannot tell from this Mac's files: " + std::string(why) +
                   "\n"};
}

ToolAnswer ToolAnswer::usage(std::string_view tool, std::string_view forms) {
  return {.status = kUsage,
          .error = "usage: " + std::string(tool) + " " + std::string(forms) + "\n"};
}

std::optional<MacFiles> MacFiles::open(const MacChoice& choice) {
  auto folder = RootedFolder::open(choice.folder, Resolution::inRoot);
  if (!folder) return std::nullopt;
  return MacFiles(std::move(*folder), choice.kind);
}

// The folder takes paths relative to itself, so leading slashes go first: "/Library/a.plist" is
// read as "Library/a.plist".
std::optional<base::PlistDictionary> MacFiles::plist(std::string_view path) const {
  while (path.starts_with('/')) path.remove_prefix(1);
  const auto bytes = folder_.readFile(path, kToolPlistLimit);
  return bytes ? base::parsePlistDictionary(*bytes) : std::nullopt;
}

// Switches are taken in pairs up to the first other word: `--mac M print X` stops at index 2 and
// leaves `print X`. A repeated switch keeps its last value.
ToolCall readCall(const std::vector<std::string>& arguments) {
  ToolCall call;
  std::optional<std::string> folder;
  std::optional<std::string> user;
  std::size_t at = 0;
  for (; at < arguments.size(); at += 2) {
    const std::string& name = arguments[at];
    if (name != kMacSwitch && name != kMacUserSwitch) break;
    if (at + 1 >= arguments.size()) {
      call.badSwitches = true;
      return call;
    }
    (name == kMacSwitch ? folder : user) = arguments[at + 1];
  }
  call.arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(at), arguments.end());
  // A user without a Mac folder is an error, while neither switch is a valid call without a Mac.
  if (!folder) {
    call.badSwitches = user.has_value();
    return call;
  }
  auto checked = checkedMac(
      MacRequest{.folder = *folder, .user = user, .source = MacRequest::Source::argument});
  if (auto* choice = std::get_if<MacChoice>(&checked)) {
    call.mac = std::move(*choice);
  } else {
    // `mac` stays empty here too, so callers must test badSwitches before taking an empty `mac` to
    // mean that none was named.
    call.badSwitches = true;
  }
  return call;
}

}  // namespace platform::mac_tools
