// This build installed as a package installs it: `cmake --install` into a staging folder
// (DESTDIR) with the prefix /usr puts every file below the staging folder's usr/, and says so
// when the build was configured for another prefix; the desktop entry and the AppStream
// metainfo validate; the icon the entry names is there in both sizes; the installed program
// answers --version and, started on a fresh demo Mac under the test's own X server, opens its
// first window under its own name; with its Info.plist damaged it still opens it, and logs why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/testing/x_server.h"
#include "Tarvik/app/tests/program_home.h"
#include "Tarvik/app/tests/shown_windows.h"

namespace tarvik {
namespace {

using crandle::ui::testing::waitFor;

// The output of `program` with `arguments`, when it ends within 60 s with status 0.
std::optional<QString> runToSuccess(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  const bool ended = process.waitForFinished(60'000);
  const QString output = QString::fromUtf8(process.readAll());
  if (ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
    return output;
  }
  ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ":\n"
                << output.toStdString();
  return std::nullopt;
}

// The titles of the windows the X server shows now.
QStringList shownTitles(const QString& display) {
  QStringList titles;
  for (const testing::ShownWindow& window : testing::shownWindows(display)) titles << window.title;
  return titles;
}

// One test, so the tree is installed once: ctest runs each test in a process of its own, and
// installs side by side would share the build tree's install manifest.
class InstalledProgramTest : public testing::ProgramHome {
 protected:
  QString usr(const QString& path) const { return staging.filePath("usr/" + path); }

  void checkTheTree() const;
  void checkTheEntry() const;
  void checkTheProgram();
  void checkADamagedInfoPlist();
  void checkNoFallBackToTheBuildTree();

  QTemporaryDir staging;
};

void InstalledProgramTest::checkTheTree() const {
  EXPECT_EQ(QDir(staging.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"usr"});
  // The manifest names each file by its place in the prefix given at install, without DESTDIR.
  QFile manifest(QStringLiteral(TARVIK_BUILD_TREE) + "/install_manifest.txt");
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
  const QStringList files = QString::fromUtf8(manifest.readAll()).split('\n', Qt::SkipEmptyParts);
  EXPECT_GT(files.size(), 10);
  static const QRegularExpression inPrefix("^/usr/(bin|libexec|share|lib/systemd)/");
  for (const QString& file : files) {
    EXPECT_TRUE(inPrefix.match(file).hasMatch()) << file.toStdString();
    EXPECT_TRUE(QFile::exists(staging.path() + file)) << file.toStdString();
  }
  for (const char* expected :
       {"bin/tarvik", "libexec/tarvik/tarvik-helper", "libexec/tarvik/tarvik-helper-setup",
        "share/tarvik/Info.plist", "lib/systemd/system/com.velquarin.crandle.tarvik.helper.socket",
        "lib/systemd/system/com.velquarin.crandle.tarvik.helper.service",
        "share/polkit-1/actions/com.velquarin.crandle.tarvik.helper-setup.policy"}) {
    EXPECT_TRUE(QFile::exists(usr(expected))) << expected;
  }
  // The Mac tools are links to one program, installed below the prefix given at install too.
  EXPECT_EQ(QFileInfo(usr("libexec/tarvik/launchctl")).symLinkTarget().toStdString(),
            usr("libexec/tarvik/mac-tools").toStdString());
}

void InstalledProgramTest::checkTheEntry() const {
  const QString entry = usr("share/applications/com.velquarin.crandle.tarvik.desktop");
  runToSuccess("desktop-file-validate", {entry});
  runToSuccess("appstreamcli", {"validate", "--no-net",
                                usr("share/metainfo/com.velquarin.crandle.tarvik.metainfo.xml")});

  const QString icon =
      QSettings(entry, QSettings::IniFormat).value("Desktop Entry/Icon").toString();
  ASSERT_FALSE(icon.isEmpty());
  EXPECT_TRUE(QFile::exists(usr("share/icons/hicolor/scalable/apps/" + icon + ".svg")));
  EXPECT_EQ(QImage(usr("share/icons/hicolor/256x256/apps/" + icon + ".png")).size(),
            QSize(256, 256));
}

void InstalledProgramTest::checkTheProgram() {
  EXPECT_EQ(runToSuccess(usr("bin/tarvik"), {"--version"}),
            QStringLiteral("Tarvik " TARVIK_VERSION "\n"));

  crandle::ui::testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  QProcessEnvironment environment = inHome(x.programEnvironment());
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(usr("bin/tarvik"), {});
  ASSERT_TRUE(waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 60));
  EXPECT_TRUE(waitFor([&] { return shownTitles(x.display()).contains("Tarvik"); }, 10))
      << shownTitles(x.display()).join('|').toStdString();
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10'000));
}

// A damaged Info.plist: the program opens its first window all the same, and logs why.
void InstalledProgramTest::checkADamagedInfoPlist() {
  QFile info(usr("share/tarvik/Info.plist"));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
  info.write("<plist><dict><key>CFBundleName");
  info.close();
  QFile::remove(home.filePath("first-window"));
  QProcess program;
  program.setProcessEnvironment(offscreen());
  program.start(usr("bin/tarvik"), {});
  ASSERT_TRUE(waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 60));
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10'000));
  EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError())
                  .contains("the Info.plist is no property list holding a dictionary"));
}

// An install without its resource folder: the program does not reach for the build tree's,
// which the machine that built it had.
void InstalledProgramTest::checkNoFallBackToTheBuildTree() {
  ASSERT_TRUE(QDir(usr("share/tarvik")).removeRecursively());
  QFile::remove(home.filePath("first-window"));
  QProcess program;
  program.setProcessEnvironment(offscreen());
  program.start(usr("bin/tarvik"), {});
  ASSERT_TRUE(waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 60));
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(10'000));
  EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError())
                  .contains("no readable Info.plist in the resource folder"));
}

TEST_F(InstalledProgramTest, AStagedInstallStaysInsideValidatesAndNamesItself) {
  ASSERT_TRUE(staging.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DESTDIR", staging.path());
  const std::optional<QString> installed =
      runToSuccess(TARVIK_CMAKE, {"--install", TARVIK_BUILD_TREE, "--prefix", "/usr"}, environment);
  ASSERT_TRUE(installed);
  // The helper's places are the configured prefix's, so an install elsewhere says so.
  EXPECT_EQ(installed->contains("This build was configured for the prefix"),
            QStringLiteral(TARVIK_CONFIGURED_PREFIX) != "/usr");
  checkTheTree();
  checkTheEntry();
  checkTheProgram();
  checkADamagedInfoPlist();
  checkNoFallBackToTheBuildTree();
}

}  // namespace
}  // namespace tarvik
