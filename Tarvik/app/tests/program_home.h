#ifndef TARVIK_TARVIK_APP_TESTS_PROGRAM_HOME_H_
#define TARVIK_TARVIK_APP_TESTS_PROGRAM_HOME_H_

// A home of the test's own for running the program `tarvik`: its runtime, data, state, config
// and temporary folders, never the user's, and the environment that points the program at them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "CrandleUI/testing/screenshot.h"

namespace tarvik::testing {

class ProgramHome : public ::testing::Test {
 protected:
  // The application comes first: what a fixture keeps beside its home may need it.
  ProgramHome() { crandle::ui::testing::ensureApplication(); }

  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    for (const char* folder : {"run", "data", "state", "config", "home", "tmp"}) {
      ASSERT_TRUE(QDir(home.path()).mkpath(folder));
    }
    QFile::setPermissions(home.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // `base` with the program's folders in this home and the file its first window marks.
  QProcessEnvironment inHome(QProcessEnvironment base) const {
    base.remove("TARVIK_MAC");
    base.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    base.insert("XDG_DATA_HOME", home.filePath("data"));
    base.insert("XDG_STATE_HOME", home.filePath("state"));
    base.insert("XDG_CONFIG_HOME", home.filePath("config"));
    base.insert("HOME", home.filePath("home"));
    base.insert("TMPDIR", home.filePath("tmp"));
    base.insert("TARVIK_FIRST_WINDOW_FILE", home.filePath("first-window"));
    return base;
  }

  // The program on Qt's offscreen platform, with no display and no session bus.
  QProcessEnvironment offscreen() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return inHome(env);
  }

  QTemporaryDir home;
};

}  // namespace tarvik::testing

#endif  // TARVIK_TARVIK_APP_TESTS_PROGRAM_HOME_H_
