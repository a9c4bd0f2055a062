// The program `tarvik` as a user starts it, on Qt's offscreen platform: the first launch lays
// out the demo Mac and opens the first run; a second launch hands itself to the first and
// exits, or is refused when it names another Mac; a Mac that cannot be used opens nothing.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "CrandleUI/testing/screenshot.h"

namespace tarvik {
namespace {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crandle::ui::testing::ensureApplication();
    ASSERT_TRUE(home.isValid());
    for (const char* folder : {"run", "data", "state", "config", "home"}) {
      ASSERT_TRUE(QDir(home.path()).mkpath(folder));
    }
    QFile::setPermissions(home.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TARVIK_MAC");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_STATE_HOME", home.filePath("state"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("HOME", home.filePath("home"));
    env.insert("TARVIK_FIRST_WINDOW_FILE", home.filePath("first-window"));
    return env;
  }

  // Runs the program to its end; its exit status, or -1 when it did not end within 20 s.
  int runToEnd(const QStringList& arguments, QString* errors = nullptr) {
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(TARVIK_PROGRAM, arguments);
    if (!process.waitForFinished(20'000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    if (errors) *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }

  QTemporaryDir home;
};

TEST_F(ProgramTest, TheFirstLaunchOpensTheFirstRunAndASecondOneHandsItselfOver) {
  QProcess first;
  first.setProcessEnvironment(environment());
  first.start(TARVIK_PROGRAM, {});
  ASSERT_TRUE(crandle::ui::testing::waitFor(
      [&] { return QFile::exists(home.filePath("first-window")); }, 30))
      << first.readAllStandardError().toStdString();
  EXPECT_TRUE(QDir(home.filePath("data/tarvik/demo-mac/Users/fixture")).exists());

  EXPECT_EQ(runToEnd({}), 0) << "a reopen is handed to the running one";
  EXPECT_EQ(runToEnd({"quodlane-tarvik://scan?path=%2FUsers%2Ffixture%2FDownloads"}), 0);

  QTemporaryDir other;
  ASSERT_TRUE(QDir(other.path()).mkpath("Users/fixture"));
  QString errors;
  EXPECT_EQ(runToEnd({"--mac", other.path()}, &errors), 1);
  EXPECT_TRUE(errors.contains("another Mac")) << errors.toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  EXPECT_TRUE(first.waitForFinished(10'000));
}

TEST_F(ProgramTest, AMacThatCannotBeUsedOpensNothing) {
  QString errors;
  EXPECT_EQ(runToEnd({"--mac", home.filePath("nothing-here")}, &errors), 2);
  EXPECT_TRUE(errors.startsWith("tarvik: ")) << errors.toStdString();
  EXPECT_FALSE(QFile::exists(home.filePath("first-window")));
  EXPECT_EQ(runToEnd({"--mac"}, &errors), 2);
}

}  // namespace
}  // namespace tarvik
