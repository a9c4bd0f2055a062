#ifndef TARVIK_CRANDLEUI_SETTINGS_ROUTER_H_
#define TARVIK_CRANDLEUI_SETTINGS_ROUTER_H_

// Sends settings links ("x-apple.systempreferences:") to the Linux desktop's own settings
// where one fits (settingsTarget, with the desktop of XDG_CURRENT_DESKTOP read on each call).
// A program runs only when it is on PATH, detached, as an argument list without a shell. Where
// nothing fits, nothing runs, the link answers false and one log line says so. Main thread
// only.

#include <functional>
#include <string>
#include <string_view>

#include "CrandleUI/logic/settings_links.h"

namespace crandle::ui {

class SettingsRouter {
 public:
  // Runs a program; whether it started.
  using Runner = std::function<bool(const RunProgram& run)>;
  // Shows a folder in the file manager; whether that worked.
  using FolderOpener = std::function<bool(const std::string& folder)>;

  SettingsRouter(Runner runner, FolderOpener openFolder);
  // Runs programs found on PATH with QProcess and opens folders with the desktop's handler.
  static SettingsRouter live();

  // Whether `link` has a target on the desktop of the environment now.
  static bool hasTarget(std::string_view link);
  // Opens `link`'s target; false when it has none or it could not be started.
  bool open(std::string_view link) const;

 private:
  Runner runner_;
  FolderOpener openFolder_;
};

// The desktop of XDG_CURRENT_DESKTOP now.
Desktop currentDesktop();

// The kit's log line of a link that opened nothing, under the app's subsystem.
void logUnopened(std::string_view link, std::string_view why);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SETTINGS_ROUTER_H_
