/*
 * Builds settings and mail links, and maps settings links to what a Linux desktop can open. Each
 * fixed link is a function-local static, built on the first call and returned by reference
 * afterwards. settingsTarget compares its input with these same strings, so those links must match
 * in full, while notification links match by prefix. Its desktop argument can come from desktopOf.
 */
#include "CrandleUI/logic/settings_links.h"

#include "CrandleKit/text/copy.h"

namespace crandle::ui {
namespace {

constexpr std::string_view kScheme = "x-apple.systempreferences:";
constexpr std::string_view kPrivacy = "x-apple.systempreferences:com.apple.preference.security";
constexpr std::string_view kNotifications =
    "x-apple.systempreferences:com.apple.Notifications-Settings.extension?id=";

std::string privacyPane(std::string_view pane) {
  return std::string(kPrivacy) + "?" + std::string(pane);
}

// RFC 6068's qchar: unreserved and some-delims pass, everything else is percent-encoded. "+"
// is encoded too, as some readers take it for a blank.
std::string mailEncoded(std::string_view text) {
  // "&", "=", "?" and "%" are absent, so inside a value they are encoded and cannot be read as
  // link syntax.
  static constexpr std::string_view kKept = "-._~!$'()*,;:@";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // char may be signed; a byte of 0x80 or above would then be negative and index kHex out of
    // range.
    const auto byte = static_cast<unsigned char>(c);
    const bool alnum = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9');
    if (alnum || kKept.find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      // High half first: a blank, 0x20, becomes "%20".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace

const std::string& Links::accessibility() {
  static const std::string link = privacyPane("Privacy_Accessibility");
  return link;
}

const std::string& Links::screenRecording() {
  static const std::string link = privacyPane("Privacy_ScreenCapture");
  return link;
}

const std::string& Links::microphone() {
  static const std::string link = privacyPane("Privacy_Microphone");
  return link;
}

const std::string& Links::camera() {
  static const std::string link = privacyPane("Privacy_Camera");
  return link;
}

const std::string& Links::inputMonitoring() {
  static const std::string link = privacyPane("Privacy_ListenEvent");
  return link;
}

const std::string& Links::fullDiskAccess() {
  static const std::string link = privacyPane("Privacy_AllFiles");
  return link;
}

const std::string& Links::privacy() {
  static const std::string link(kPrivacy);
  return link;
}

const std::string& Links::loginItems() {
  static const std::string link = std::string(kScheme) + "com.apple.LoginItems-Settings.extension";
  return link;
}

std::string Links::notificationSettings(std::string_view bundleId) {
  return std::string(kNotifications) + std::string(bundleId);
}

std::optional<std::string> Links::supportMail(const OwnerConfig& config) {
  const auto address = config.value("KRSupportEmail");
  // Tested on the raw address, which is refused outright rather than encoded into a different one.
  if (!address || address->find_first_of("?#&\r\n") != std::string::npos) return std::nullopt;
  return "mailto:" + mailEncoded(*address) +
         "?subject=" + mailEncoded(Copy::Settings::supportSubject(config.product()));
}

const std::string& Links::of(const Permission& permission) {
  // Ids are compared exactly, case included; one that matches none of the three falls through to
  // privacy().
  if (permission.id == "accessibility") return accessibility();
  if (permission.id == "screenRecording") return screenRecording();
  if (permission.id == "fullDiskAccess") return fullDiskAccess();
  return privacy();
}

bool Links::isSettingsLink(std::string_view link) { return link.starts_with(kScheme); }

Desktop desktopOf(std::string_view currentDesktop) {
  while (!currentDesktop.empty()) {
    const std::size_t end = currentDesktop.find(':');
    // Without a ":" end is npos, and substr then takes all that is left.
    const std::string_view name = currentDesktop.substr(0, end);
    if (name == "GNOME") return Desktop::gnome;
    if (name == "KDE") return Desktop::kde;
    // Needed for the loop to end: npos + 1 wraps to 0, so remove_prefix would remove nothing and
    // the same name would be read forever.
    if (end == std::string_view::npos) break;
    // For "ubuntu:GNOME" the first pass matches nothing, and this leaves "GNOME" for the second.
    currentDesktop.remove_prefix(end + 1);
  }
  return Desktop::other;
}

std::optional<SettingsTarget> settingsTarget(std::string_view link, Desktop desktop) {
  const auto run = [](std::string program, std::string argument) -> SettingsTarget {
    return RunProgram{std::move(program), {std::move(argument)}};
  };
  // The bundle id after the prefix is not used: every app's link leads to the desktop's general
  // notifications page.
  if (link.starts_with(kNotifications)) {
    if (desktop == Desktop::gnome) return run("gnome-control-center", "notifications");
    if (desktop == Desktop::kde) return run("systemsettings", "kcm_notifications");
    return std::nullopt;
  }
  if (link == Links::camera() || link == Links::microphone()) {
    if (desktop != Desktop::gnome) return std::nullopt;
    return run("gnome-control-center", link == Links::camera() ? "camera" : "microphone");
  }
  if (link == Links::loginItems()) {
    // GNOME and unknown desktops both get the folder, so this link has a target on each desktop.
    if (desktop == Desktop::kde) return run("systemsettings", "kcm_autostart");
    return ShowAutostartFolder{};
  }
  return std::nullopt;
}

}  // namespace crandle::ui
