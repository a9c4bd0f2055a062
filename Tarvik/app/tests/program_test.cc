// The program `tarvik` as a user starts it, on Qt's offscreen platform: the first launch lays
// out and marks the demo Mac and opens the first run; a launch marks a demo Mac without a mark;
// a second launch hands itself to the first and exits, or is refused when it names another Mac;
// a Mac that cannot be used opens nothing; the command line is answered without a window, and a
// start without a display says what it needs; SIGTERM, SIGINT and SIGHUP end it as Quit does.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <utility>
#include <vector>

#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/app/command_line.h"
#include "Tarvik/app/tests/program_home.h"
#include "platform/demo_mark.h"

namespace tarvik {
namespace {

class ProgramTest : public testing::ProgramHome {
 protected:
  // Runs the program to its end; its exit status, or -1 when it did not end within 20 s.
  int runToEnd(const QStringList& arguments, QString* errors = nullptr,
               std::optional<QProcessEnvironment> environment = std::nullopt) {
    QProcess process;
    process.setProcessEnvironment(environment.value_or(offscreen()));
    process.start(TARVIK_PROGRAM, arguments);
    if (!process.waitForFinished(20'000)) {
      process.kill();
      process.waitForFinished();
      return -1;
    }
    if (errors) *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  }
};

// The phases of a first-window file in order, each with its moment; nothing when a line is not
// "<phase> <nanoseconds>".
std::optional<std::vector<std::pair<QString, qint64>>> phasesIn(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  std::vector<std::pair<QString, qint64>> phases;
  for (const QByteArray& line : in.readAll().split('\n')) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split(' ');
    bool number = false;
    const qint64 nanos = fields.size() == 2 ? fields[1].toLongLong(&number) : 0;
    if (!number) return std::nullopt;
    phases.emplace_back(QString::fromUtf8(fields[0]), nanos);
  }
  return phases;
}

TEST_F(ProgramTest, TheFirstLaunchOpensTheFirstRunAndASecondOneHandsItselfOver) {
  QProcess first;
  first.setProcessEnvironment(offscreen());
  first.start(TARVIK_PROGRAM, {});
  ASSERT_TRUE(crandle::ui::testing::waitFor(
      [&] { return QFile::exists(home.filePath("first-window")); }, 30))
      << first.readAllStandardError().toStdString();
  EXPECT_TRUE(QDir(home.filePath("data/tarvik/demo-mac/Users/fixture")).exists());
  const QString mark =
      home.filePath("data/tarvik/demo-mac/" + QString::fromUtf8(platform::kDemoMarkFile));
  EXPECT_TRUE(QFile::exists(mark)) << "the layout marks the demo Mac";
  EXPECT_EQ(QDir(home.filePath("data/tarvik"))
                .entryList({"demo-mac.*"}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList())
      << "the demo Mac was laid out beside its place and renamed into it";

  // The launch's phases, in the order it went through them, up to the first window.
  const auto phases = phasesIn(home.filePath("first-window"));
  ASSERT_TRUE(phases.has_value());
  QStringList names;
  for (std::size_t i = 0; i < phases->size(); ++i) {
    names.push_back((*phases)[i].first);
    if (i > 0) {
      EXPECT_GE((*phases)[i].second, (*phases)[i - 1].second) << i;
    }
  }
  EXPECT_EQ(names, (QStringList{"main", "qt", "mac", "context", "sources", "delegate", "model",
                                "stores", "window"}));

  // A demo Mac laid out before layouts were marked takes its mark when it is opened.
  ASSERT_TRUE(QFile::remove(mark));
  EXPECT_EQ(runToEnd({}), 0) << "a reopen is handed to the running one";
  EXPECT_TRUE(QFile::exists(mark));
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

// The signals a session's end, Control-C and a closed terminal send take the program's quit
// road: it ends by itself with status 0, and the next launch starts at once (nothing of the
// last one is left holding the Mac).
TEST_F(ProgramTest, EachQuitSignalEndsTheProgramAsQuitDoes) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    QFile::remove(home.filePath("first-window"));
    QProcess program;
    program.setProcessEnvironment(offscreen());
    program.start(TARVIK_PROGRAM, {});
    ASSERT_TRUE(crandle::ui::testing::waitFor(
        [&] { return QFile::exists(home.filePath("first-window")); }, 30))
        << program.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    ASSERT_TRUE(program.waitForFinished(15'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  }
}

// Each refusal is one line of the catalog's words on standard error, with the folder written
// so that it can be told apart (a newline in its name as "\n"), and status 2.
TEST_F(ProgramTest, AMacThatCannotBeUsedOpensNothing) {
  QTemporaryDir macs;
  ASSERT_TRUE(QDir(macs.path()).mkpath("empty/Users"));
  ASSERT_TRUE(QDir(macs.path()).mkpath("two/Users/ada"));
  ASSERT_TRUE(QDir(macs.path()).mkpath("two/Users/bea"));
  const QString odd = macs.filePath("line\nbreak");
  const struct {
    QStringList arguments;
    QString line;
  } cases[] = {
      {{"--mac", home.filePath("nothing-here")},
       "There is no Mac folder at " + home.filePath("nothing-here") + "."},
      {{"--mac", odd}, "There is no Mac folder at " + macs.filePath("line\\nbreak") + "."},
      {{"--mac", macs.filePath("empty")},
       "The Mac folder " + macs.filePath("empty") + " holds no user folder in Users."},
      {{"--mac", macs.filePath("two")},
       "The Mac folder " + macs.filePath("two") +
           " has several users: ada, bea. Choose one with "
           "--mac-user NAME."},
      {{"--mac", macs.filePath("two"), "--mac-user", "cy"},
       "The Mac folder " + macs.filePath("two") + " has no user cy. Its users: ada, bea."},
      {{"--mac"}, "--mac needs a value."},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.arguments.join(' ').toStdString());
    QString errors;
    EXPECT_EQ(runToEnd(refused.arguments, &errors), 2);
    EXPECT_EQ(errors, "tarvik: " + refused.line + "\n");
  }
  EXPECT_FALSE(QFile::exists(home.filePath("first-window")));
}

// Root run with another user's data home (as `sudo -E` keeps XDG_DATA_HOME), or one whose
// folder for Macs was replaced by a link into a root-only folder: one line, status 2, and
// nothing written there or through the link.
TEST_F(ProgramTest, AStateFolderThatIsALinkOrAnotherUsersIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders away";
  constexpr uid_t kSomeoneElse = 65534;
  QTemporaryDir mac;
  ASSERT_TRUE(QDir(mac.path()).mkpath("Users/ann"));
  const QString data = home.filePath("data");
  const QString rootOnly = home.filePath("root-only");
  const QString tarvik = data + "/tarvik";
  const struct {
    const char* name;
    QString refused;
    QString line;
  } cases[] = {
      {"another user's data folder", tarvik, "it belongs to another user."},
      {"the folder for Macs a link", tarvik + "/macs", "it is a link."},
  };
  for (const auto& [name, refused, line] : cases) {
    SCOPED_TRACE(name);
    QDir(tarvik).removeRecursively();
    ASSERT_TRUE(QDir(data).mkpath("tarvik"));
    ASSERT_TRUE(QDir().mkpath(rootOnly));
    ASSERT_TRUE(
        QFile::setPermissions(rootOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (refused.endsWith("/macs")) {
      ASSERT_TRUE(QFile::link(rootOnly, refused));
    } else {
      ASSERT_EQ(::chown(refused.toLocal8Bit().constData(), kSomeoneElse, kSomeoneElse), 0);
    }
    QString errors;
    EXPECT_EQ(runToEnd({"--mac", mac.path()}, &errors), 2);
    EXPECT_EQ(errors, "tarvik: Tarvik won't keep its state in " + refused + ": " + line + "\n");
    EXPECT_TRUE(QDir(rootOnly).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir(tarvik).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ||
                refused.endsWith("/macs"))
        << "nothing written into the other user's folder";
    EXPECT_FALSE(QFile::exists(home.filePath("first-window")));
  }
}

TEST_F(ProgramTest, TheCommandLineIsAnsweredWithoutAWindow) {
  QProcessEnvironment noDisplay = offscreen();
  noDisplay.remove("QT_QPA_PLATFORM");
  QString errors;
  EXPECT_EQ(runToEnd({"--help"}, &errors, noDisplay), 0);
  EXPECT_EQ(runToEnd({"--version"}, &errors, noDisplay), 0);
  EXPECT_EQ(runToEnd({"--colour"}, &errors, noDisplay), 2);
  EXPECT_EQ(errors, "tarvik: unknown switch --colour; tarvik --help lists them\n");
  // One line, which names the program to start under Xvfb by its path; with a display that
  // cannot be reached, that line alone, none of Qt's before it.
  const QString needsADisplay =
      "tarvik: " + QString::fromStdString(noDisplayText(TARVIK_PROGRAM)) + "\n";
  EXPECT_EQ(runToEnd({}, &errors, noDisplay), 1);
  EXPECT_EQ(errors, needsADisplay);
  EXPECT_TRUE(errors.endsWith("xvfb-run " TARVIK_PROGRAM "\n")) << errors.toStdString();

  QProcessEnvironment unreachable = noDisplay;
  unreachable.insert("DISPLAY", ":9999");
  EXPECT_EQ(runToEnd({}, &errors, unreachable), 1) << "no abort";
  EXPECT_EQ(errors, needsADisplay);
  EXPECT_FALSE(QFile::exists(home.filePath("first-window")));
}

}  // namespace
}  // namespace tarvik
