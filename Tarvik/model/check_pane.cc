/*
 * Maps a Mac check or a privacy kind to its settings link; opening one is left to the caller's
 * `open`.
 */
#include "Tarvik/model/check_pane.h"

namespace tarvik {

namespace {

std::string_view paneOf(SystemCheck::Kind kind) {
  using Kind = SystemCheck::Kind;
  switch (kind) {
    case Kind::malwareList:
    case Kind::macOS:
      return "com.apple.Software-Update-Settings.extension";
    case Kind::gatekeeper:
    case Kind::systemProtection:
      return "com.apple.preference.security?General";
    case Kind::fileVault:
      return "com.apple.preference.security?FileVault";
    case Kind::firewall:
      return "com.apple.preference.security?Firewall";
    case Kind::remoteLogin:
    case Kind::screenSharing:
      return "com.apple.Sharing-Settings.extension";
  }
  // Reached only by a value outside the cases above; the link is then the bare scheme.
  return "";
}

}  // namespace

std::string privacyPaneURL(AccessKind kind) {
  return std::string(kSettingsAddressPrefix) + std::string(settingsPane(kind));
}

std::string checkPaneLink(SystemCheck::Kind kind) {
  return "x-apple.systempreferences:" + std::string(paneOf(kind));
}

void openCheckPane(SystemCheck::Kind kind, const std::function<void(std::string_view)>& open) {
  // The view points into a temporary string that dies when this call returns, so `open` must copy
  // what it keeps.
  open(checkPaneLink(kind));
}

}  // namespace tarvik
