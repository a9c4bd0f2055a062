#ifndef TARVIK_TARVIK_APP_COMMAND_LINE_H_
#define TARVIK_TARVIK_APP_COMMAND_LINE_H_

// The program's command line as a person types it: the switches it takes, what --help and
// --version print, and the one line an unknown switch gets. Looks at nothing but the text.
//
// Switches are "--mac FOLDER" and "--mac-user NAME" (also "--mac=FOLDER"), "--login-item",
// "--no-hotkeys", "--help" (or "-h") and "--version". An argument that begins with a single "-"
// is one of Qt's own options and is left to Qt; any other argument (a scan link among them) is
// left to the program.

#include <string>
#include <vector>

#include "platform/mac_choice.h"

namespace tarvik {

struct CommandLine {
  enum class Action { run, help, version, refuse };
  Action action = Action::run;
  std::string refusal = {};  // for `refuse`: the one line that says what is wrong

  // What `arguments` (without the program's name) ask for. The first of --help and --version
  // wins over everything after it; an unknown "--" switch before either refuses.
  static CommandLine of(const std::vector<std::string>& arguments);
};

// The usage text --help prints, ending in a newline.
std::string usageText();
// "Tarvik " and `version`, and a newline.
std::string versionText(const std::string& version);
// What a start without a graphical session prints (one line, without the newline), naming the
// `program` to start under Xvfb by its path.
std::string noDisplayText(const std::string& program);

// The switches a launch at login needs to look at `mac` as this one does: none for the demo Mac
// chosen by default, else --mac with the folder (absolute, so the login session's folder does
// not matter) and --mac-user with its user, since neither the switches of this launch nor its
// TARVIK_MAC reach a launch at login.
std::vector<std::string> loginArgumentsOf(const platform::MacRequest& request,
                                          const platform::MacChoice& mac);

}  // namespace tarvik

#endif  // TARVIK_TARVIK_APP_COMMAND_LINE_H_
