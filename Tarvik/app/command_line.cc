/*
 * Sorts the program's arguments into run, help, version or refuse, and builds the texts the
 * program prints about itself. CommandLine::of makes one pass from left to right and stops at the
 * first argument that settles the action; it checks the switches but hands none of their values
 * on. loginArgumentsOf goes the other way and turns a chosen Mac back into switches that this same
 * pass accepts.
 */
#include "Tarvik/app/command_line.h"

#include <string_view>

#include "CrandleUI/login_item.h"
#include "TarvikCore/app/tarvik_link.h"
#include "base/shell_word.h"
#include "platform/mac_choice.h"

namespace tarvik {
namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kShortHelp = "-h";
constexpr std::string_view kVersion = "--version";
constexpr std::string_view kNoHotKeys = "--no-hotkeys";

// The switches that take the next argument as their value.
bool takesValue(std::string_view argument) {
  return argument == platform::kMacSwitch || argument == platform::kMacUserSwitch;
}

// Accepts the joined form too: "--mac=/mnt/disk" passes because "=" follows "--mac". "--macro"
// fails on its "r", and "--mac-user=anna" fails against the first switch on "-" but matches the
// second. The size test comes before the index so that the index stays inside the text.
bool known(std::string_view argument) {
  if (takesValue(argument)) return true;
  for (const std::string_view withValue : {platform::kMacSwitch, platform::kMacUserSwitch}) {
    if (argument.starts_with(withValue) && argument.size() > withValue.size() &&
        argument[withValue.size()] == '=') {
      return true;
    }
  }
  return argument == crandle::ui::LoginItem::kLaunchArgument || argument == kNoHotKeys;
}

}  // namespace

CommandLine CommandLine::of(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == kHelp || argument == kShortHelp) return {.action = Action::help};
    if (argument == kVersion) return {.action = Action::version};
    if (!argument.starts_with("--") || known(argument)) {
      // Steps over the value so that it is not read as a switch: in "--mac --help" the word --help
      // is the folder, and the action stays run. When --mac is the last argument, i moves past the
      // end and the loop simply stops.
      if (takesValue(argument)) ++i;
      continue;
    }
    return {.action = Action::refuse,
            .refusal = "unknown switch " + std::string(argument) + "; tarvik --help lists them"};
  }
  return {};
}

std::string usageText() {
  // A std::string, because the literals around it are joined with +, which needs a string on one
  // side.
  const std::string link(TarvikLink::scheme);
  return "Usage: tarvik [--mac FOLDER [--mac-user NAME]] [--login-item] [--no-hotkeys] "
         "[LINK]...\n"
         "Shows what starts by itself on a Mac and checks its files against rules for known Mac\n"
         "malware. The Mac is a folder: the one --mac names, else $TARVIK_MAC, else the demo Mac\n"
         "in $XDG_DATA_HOME/tarvik/demo-mac, laid out the first time it is needed.\n"
         "\n"
         "  --mac FOLDER      look at the Mac in FOLDER: a mounted Mac volume, a copy of one,\n"
         "                    or a demo Mac\n"
         "  --mac-user NAME   the user of that Mac to look at, when it has several\n"
         "  --login-item      start as the login item does, without opening a window\n"
         "  --no-hotkeys      register no global hot keys (in a debug build)\n"
         "  -h, --help        print this help and exit\n"
         "  --version         print the name and version and exit\n"
         "\n"
         "  LINK              a scan link, " +
         link +
         "://scan?path=PATH: scans the file or\n"
         "                    folder PATH of the Mac (percent-encoded)\n"
         "\n"
         "When Tarvik already runs for this user, a new start hands its links to it.\n"
         "Options of Qt (one dash, such as -platform) are passed to Qt.\n";
}

std::string versionText(const std::string& version) { return "Tarvik " + version + "\n"; }

std::string noDisplayText(const std::string& program) {
  return "Tarvik needs a desktop session, and no display (DISPLAY or WAYLAND_DISPLAY) can be "
         "reached; to run it without one, start it under Xvfb: xvfb-run " +
         base::shellWord(program, "/._+-");
}

std::vector<std::string> loginArgumentsOf(const platform::MacRequest& request,
                                          const platform::MacChoice& mac) {
  if (request.source == platform::MacRequest::Source::demoDefault) return {};
  // Switch and value are separate elements, the form CommandLine::of steps over in pairs.
  return {std::string(platform::kMacSwitch), mac.folder, std::string(platform::kMacUserSwitch),
          mac.user};
}

}  // namespace tarvik
