/*
 * Checks how the desktop's own shortcuts are read, with the desktop chosen by XDG_CURRENT_DESKTOP.
 * Each test runs in a temporary folder that stands for the home, the configuration folder and the
 * whole PATH, so the settings of the machine running it stay out. GNOME is played by a shell
 * script named gsettings, KDE by a kglobalshortcutsrc file.
 */
#include "CrandleUI/desktop_shortcuts.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "testing/scoped_env.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;

using tarvik::testing::ScopedEnv;

// With `program` set the file becomes executable for its owner, which a script found through PATH
// needs. A failed ASSERT_TRUE returns from this helper only, and the calling test runs on.
void write(const QString& path, const QByteArray& text, bool program = false) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();
  if (program) file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class DesktopShortcutsTest : public ::testing::Test {
 protected:
  // folder_ is declared before the three variables because their initialisers read its path.
  DesktopShortcutsTest()
      : home_("HOME", folder_.path().toStdString()),
        config_("XDG_CONFIG_HOME", (folder_.path() + "/config").toStdString()),
        path_("PATH", (folder_.path() + "/bin").toStdString()) {
    QDir(folder_.path()).mkpath("config");
    QDir(folder_.path()).mkpath("bin");
  }

  // A gsettings on PATH that prints one line for the window manager's schema.
  void fakeGsettings(const QByteArray& body) {
    write(folder_.path() + "/bin/gsettings", "#!/bin/sh\n" + body, true);
  }

  QTemporaryDir folder_;
  ScopedEnv home_, config_, path_;
};

TEST_F(DesktopShortcutsTest, GnomeReadsItsKeybindingSettingsThroughGsettings) {
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  // The second argument is the schema asked for; for another schema the script exits with success
  // and prints nothing.
  fakeGsettings(
      "[ \"$2\" = org.gnome.desktop.wm.keybindings ] || exit 0\n"
      "echo \"org.gnome.desktop.wm.keybindings maximize ['<Super>Up']\"\n"
      "echo \"org.gnome.desktop.wm.keybindings minimize @as []\"\n"
      "echo \"org.gnome.desktop.wm.keybindings terminal ['<Primary><Alt>t']\"\n");
  // <Super>Up becomes key 126 with command, and <Primary><Alt>t key 17 with control and option.
  // The empty list of minimize adds no entry.
  EXPECT_EQ(SystemShortcuts::current(),
            (std::vector<Shortcut>{{126, Modifiers::command},
                                   {17, Modifiers::control | Modifiers::option}}));
}

TEST_F(DesktopShortcutsTest, ASlowGsettingsIsCutOffAtTheLimit) {
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
  // exec puts sleep in the shell's place, so ending the started process ends the sleep too. The
  // full path is needed because PATH holds nothing but the test's bin folder.
  fakeGsettings("exec /bin/sleep 30\n");
  QElapsedTimer timer;
  timer.start();
  EXPECT_TRUE(SystemShortcuts::current().empty());
  // Four seconds, in milliseconds, is far below the script's thirty, so waiting for it to finish
  // would fail here.
  EXPECT_LT(timer.elapsed(), 4000);
}

TEST_F(DesktopShortcutsTest, KdeReadsItsGlobalShortcutsFile) {
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
  // Meta+PgUp gives key 116 with command, while the friendly name and the action set to none give
  // nothing.
  write(folder_.path() + "/config/kglobalshortcutsrc",
        "[kwin]\n_k_friendly_name=KWin\nWindow Maximize=Meta+PgUp,Meta+PgUp,Maximize Window\n"
        "Show Desktop=none,none,Peek at Desktop\n");
  EXPECT_EQ(SystemShortcuts::current(), (std::vector<Shortcut>{{116, Modifiers::command}}));
}

TEST_F(DesktopShortcutsTest, OtherDesktopsHaveNone) {
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
  // Both sources hold a usable shortcut, so an empty result shows that the desktop's name decides
  // whether they are read.
  fakeGsettings("echo \"org.gnome.desktop.wm.keybindings maximize ['<Super>Up']\"\n");
  write(folder_.path() + "/config/kglobalshortcutsrc", "[kwin]\nMax=Meta+Up,none,Max\n");
  EXPECT_TRUE(SystemShortcuts::current().empty());
}

}  // namespace
}  // namespace crandle::ui
