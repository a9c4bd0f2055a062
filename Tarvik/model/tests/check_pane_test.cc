// The settings pane each Mac check opens.

#include "Tarvik/model/check_pane.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

using Kind = SystemCheck::Kind;

TEST(CheckPaneTest, EachKindOpensItsPane) {
  const std::pair<Kind, std::string_view> cases[] = {
      {Kind::malwareList, "com.apple.Software-Update-Settings.extension"},
      {Kind::gatekeeper, "com.apple.preference.security?General"},
      {Kind::systemProtection, "com.apple.preference.security?General"},
      {Kind::fileVault, "com.apple.preference.security?FileVault"},
      {Kind::firewall, "com.apple.preference.security?Firewall"},
      {Kind::remoteLogin, "com.apple.Sharing-Settings.extension"},
      {Kind::screenSharing, "com.apple.Sharing-Settings.extension"},
      {Kind::macOS, "com.apple.Software-Update-Settings.extension"},
  };
  for (const auto& [kind, pane] : cases) {
    std::vector<std::string> opened;
    openCheckPane(kind, [&](std::string_view link) { opened.emplace_back(link); });
    EXPECT_EQ(opened, std::vector<std::string>{"x-apple.systempreferences:" + std::string(pane)});
  }
}

TEST(CheckPaneTest, EachAccessKindHasItsPrivacyPane) {
  const std::pair<AccessKind, std::string_view> cases[] = {
      {AccessKind::camera, "Privacy_Camera"},
      {AccessKind::microphone, "Privacy_Microphone"},
      {AccessKind::screen, "Privacy_ScreenCapture"},
      {AccessKind::files, "Privacy_FilesAndFolders"},
      {AccessKind::location, "Privacy_LocationServices"},
      {AccessKind::contacts, "Privacy"},
      {AccessKind::automation, "Privacy_Automation"},
      {AccessKind::control, "Privacy_Accessibility"},
      {AccessKind::keyboard, "Privacy_ListenEvent"},
  };
  for (const auto& [kind, anchor] : cases) {
    EXPECT_EQ(privacyPaneURL(kind),
              "x-apple.systempreferences:com.apple.preference.security?" + std::string(anchor));
  }
}

}  // namespace
}  // namespace tarvik
