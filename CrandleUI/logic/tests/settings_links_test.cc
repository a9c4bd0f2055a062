/*
 * Checks the links that open system settings or a support mail, and how the settings links are
 * carried out on a Linux desktop. Links builds the strings, desktopOf reads the desktop's name,
 * and settingsTarget takes both to choose a program to run, the autostart folder, or nothing. The
 * links act as keys here, so a change to one in Links must still match what settingsTarget looks
 * for.
 */
#include "CrandleUI/logic/settings_links.h"

#include <gtest/gtest.h>

namespace crandle::ui {
namespace {

// The display name is set along with the address because the mail's subject is built from it:
// Tarvik gives \"Tarvik%20support\".
OwnerConfig configWithMail(std::string address) {
  return OwnerConfig({{"CFBundleDisplayName", "Tarvik"}, {"KRSupportEmail", std::move(address)}});
}

TEST(LinksTest, ThePrivacyPanesAreExact) {
  const std::string pane = "x-apple.systempreferences:com.apple.preference.security";
  EXPECT_EQ(Links::accessibility(), pane + "?Privacy_Accessibility");
  EXPECT_EQ(Links::screenRecording(), pane + "?Privacy_ScreenCapture");
  EXPECT_EQ(Links::microphone(), pane + "?Privacy_Microphone");
  EXPECT_EQ(Links::camera(), pane + "?Privacy_Camera");
  EXPECT_EQ(Links::inputMonitoring(), pane + "?Privacy_ListenEvent");
  EXPECT_EQ(Links::fullDiskAccess(), pane + "?Privacy_AllFiles");
  EXPECT_EQ(Links::privacy(), pane);
}

TEST(LinksTest, NotificationSettingsAppendTheIdentifierUnescaped) {
  EXPECT_EQ(Links::notificationSettings("com.velquarin.tarvik-2"),
            "x-apple.systempreferences:com.apple.Notifications-Settings.extension?id="
            "com.velquarin.tarvik-2");
}

TEST(LinksTest, SupportMailEncodesAsMailLinksSayAndRefusesHeaderTricks) {
  EXPECT_EQ(Links::supportMail(configWithMail("help@example.com")),
            "mailto:help@example.com?subject=Tarvik%20support");
  // The space, plus and percent sign are escaped while the @ stays. The plus becomes %2B because
  // some readers take a bare plus for a space.
  EXPECT_EQ(Links::supportMail(configWithMail("a b+c%@example.com")),
            "mailto:a%20b%2Bc%25@example.com?subject=Tarvik%20support");
  // A question mark, ampersand, hash or line break could end the address and begin another header,
  // so the whole link is refused instead of being escaped. PLACEHOLDER and an empty address count
  // as not set.
  for (const char* bad :
       {"PLACEHOLDER", "", "x@example.com?cc=evil@example.com", "x@example.com&bcc=y",
        "x@example.com#top", "x@example.com\r\nBcc: y", "x@example.com\nz"})
    EXPECT_EQ(Links::supportMail(configWithMail(bad)), std::nullopt) << bad;
  EXPECT_EQ(Links::supportMail(OwnerConfig()), std::nullopt);
}

TEST(LinksTest, TheDesktopIsTheFirstKnownNameOfTheList) {
  EXPECT_EQ(desktopOf("GNOME"), Desktop::gnome);
  // Names are parted by colons and unknown ones are passed over, so ubuntu does not hide GNOME. In
  // \"KDE:GNOME\" the earlier name wins. Case matters.
  EXPECT_EQ(desktopOf("ubuntu:GNOME"), Desktop::gnome);
  EXPECT_EQ(desktopOf("KDE"), Desktop::kde);
  EXPECT_EQ(desktopOf("KDE:GNOME"), Desktop::kde);
  EXPECT_EQ(desktopOf("XFCE"), Desktop::other);
  EXPECT_EQ(desktopOf("gnome"), Desktop::other);
  EXPECT_EQ(desktopOf(""), Desktop::other);
}

TEST(LinksTest, TheRouterTableSendsOnlyWhatFits) {
  const auto run = [](std::string program, std::string argument) {
    return std::optional<SettingsTarget>(RunProgram{std::move(program), {std::move(argument)}});
  };
  const std::string notifications = Links::notificationSettings("com.velquarin.tarvik");
  // An absent target means the desktop has no fitting page, as with the camera on KDE. Login items
  // differ: without a program for them, the autostart folder is shown. The link must match whole,
  // so the camera link with an added x leads nowhere.
  struct Case {
    std::string link;
    Desktop desktop;
    std::optional<SettingsTarget> target;
  } cases[] = {
      {notifications, Desktop::gnome, run("gnome-control-center", "notifications")},
      {notifications, Desktop::kde, run("systemsettings", "kcm_notifications")},
      {notifications, Desktop::other, std::nullopt},
      {Links::camera(), Desktop::gnome, run("gnome-control-center", "camera")},
      {Links::microphone(), Desktop::gnome, run("gnome-control-center", "microphone")},
      {Links::camera(), Desktop::kde, std::nullopt},
      {Links::microphone(), Desktop::other, std::nullopt},
      {Links::loginItems(), Desktop::gnome, ShowAutostartFolder{}},
      {Links::loginItems(), Desktop::kde, run("systemsettings", "kcm_autostart")},
      {Links::loginItems(), Desktop::other, ShowAutostartFolder{}},
      {Links::fullDiskAccess(), Desktop::gnome, std::nullopt},
      {Links::accessibility(), Desktop::kde, std::nullopt},
      {Links::screenRecording(), Desktop::gnome, std::nullopt},
      {Links::inputMonitoring(), Desktop::gnome, std::nullopt},
      {Links::privacy(), Desktop::gnome, std::nullopt},
      {Links::camera() + "x", Desktop::gnome, std::nullopt},
      {"x-apple.systempreferences:com.apple.Unknown", Desktop::gnome, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(settingsTarget(c.link, c.desktop), c.target) << c.link;
}

}  // namespace
}  // namespace crandle::ui
