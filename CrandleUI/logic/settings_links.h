#ifndef TARVIK_CRANDLEUI_LOGIC_SETTINGS_LINKS_H_
#define TARVIK_CRANDLEUI_LOGIC_SETTINGS_LINKS_H_

// The settings links of the family: the fixed addresses of the privacy panes, an app's
// notification settings and the Login Items page, the support-mail link, and the table that
// sends each settings link to the Linux desktop's own settings where one fits.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "CrandleKit/config/owner_config.h"
#include "CrandleKit/permissions/permission.h"

namespace crandle::ui {

struct Links {
  static const std::string& accessibility();
  static const std::string& screenRecording();
  static const std::string& microphone();
  static const std::string& camera();
  static const std::string& inputMonitoring();
  static const std::string& fullDiskAccess();
  // The Privacy & Security pane itself.
  static const std::string& privacy();
  static const std::string& loginItems();

  // The prefix followed by `bundleId`, nothing escaped.
  static std::string notificationSettings(std::string_view bundleId);

  // The mailto link of the configuration's KRSupportEmail with the subject "<product>
  // support", both percent-encoded as RFC 6068 says (a blank is %20). Nothing without an
  // address, and nothing for an address holding "?", "#", "&", CR or LF, so no header can be
  // slipped into the mail.
  static std::optional<std::string> supportMail(const OwnerConfig& config);

  // The pane of a permission by its id: Accessibility, Screen Recording and Full Disk Access
  // have their own, every other permission the Privacy & Security pane itself.
  static const std::string& of(const Permission& permission);

  // Whether `link` is a settings link ("x-apple.systempreferences:").
  static bool isSettingsLink(std::string_view link);
};

// The desktop that decides where settings links go, read from XDG_CURRENT_DESKTOP (a list
// separated by ":", the first known name deciding).
enum class Desktop { gnome, kde, other };
Desktop desktopOf(std::string_view currentDesktop);

// A program to run with its arguments (never through a shell).
struct RunProgram {
  std::string program;
  std::vector<std::string> arguments;

  friend bool operator==(const RunProgram&, const RunProgram&) = default;
};
// The autostart folder, shown in the file manager.
struct ShowAutostartFolder {
  friend bool operator==(const ShowAutostartFolder&, const ShowAutostartFolder&) = default;
};
using SettingsTarget = std::variant<RunProgram, ShowAutostartFolder>;

// Where `link` goes on `desktop`; nothing where no setting of the desktop fits (every privacy
// pane but Camera and Microphone, and anything unknown).
std::optional<SettingsTarget> settingsTarget(std::string_view link, Desktop desktop);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SETTINGS_LINKS_H_
