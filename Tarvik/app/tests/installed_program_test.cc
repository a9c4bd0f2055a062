// This build installed as a package installs it: `cmake --install` into a staging folder
// (DESTDIR) with the prefix /usr puts every file below the staging folder's usr/, and says so
// when the build was configured for another prefix; the desktop entry and the AppStream
// metainfo validate; the icon the entry names is there at each size; the copyright file names
// the licence of every file that is not Tarvik's own; the installed program answers --version
// and, started on a fresh demo Mac under the test's own X server, opens its first window under
// its own name with the installed icon, whatever icon of that name a theme has; with its
// Info.plist damaged it still opens it, and logs why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <utility>
#include <vector>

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

// The paragraphs of a machine-readable copyright file: each field's value by its name, with the
// lines that continue it joined by newlines.
std::vector<QMap<QString, QString>> paragraphsOf(const QString& text) {
  std::vector<QMap<QString, QString>> paragraphs(1);
  QString field;
  for (const QString& line : text.split('\n')) {
    if (line.trimmed().isEmpty()) {
      if (!paragraphs.back().isEmpty()) paragraphs.emplace_back();
    } else if (line.startsWith(' ') && !field.isEmpty()) {
      paragraphs.back()[field] += "\n" + line.trimmed();
    } else {
      field = line.section(':', 0, 0);
      paragraphs.back()[field] = line.section(':', 1).trimmed();
    }
  }
  if (paragraphs.back().isEmpty()) paragraphs.pop_back();
  return paragraphs;
}

// Whether the Files pattern `pattern` names `file`: "*" stands for any text, "/" included, and
// "?" for one character.
bool names(const QString& pattern, const QString& file) {
  QString expression = QRegularExpression::escape(pattern);
  expression.replace("\\*", ".*").replace("\\?", ".");
  return QRegularExpression(QRegularExpression::anchoredPattern(expression)).match(file).hasMatch();
}

// One test, so the tree is installed once: ctest runs each test in a process of its own, and
// installs side by side would share the build tree's install manifest.
class InstalledProgramTest : public testing::ProgramHome {
 protected:
  QString usr(const QString& path) const { return staging.filePath("usr/" + path); }
  // The icon the desktop entry names, and its installed image of `side` pixels.
  QString iconName() const {
    return QSettings(usr("share/applications/com.velquarin.crandle.tarvik.desktop"),
                     QSettings::IniFormat)
        .value("Desktop Entry/Icon")
        .toString();
  }
  QImage installedIcon(int side) const {
    return QImage(
        usr(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(side) + iconName() + ".png"));
  }

  void checkTheTree() const;
  void checkTheEntry() const;
  void checkTheCopyright() const;
  void checkTheDocs() const;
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
  // Clean even of pedantic remarks, which leave the status 0: a line "P: ...", "I: " and so on.
  const std::optional<QString> metainfo = runToSuccess(
      "appstreamcli", {"validate", "--pedantic", "--no-net",
                       usr("share/metainfo/com.velquarin.crandle.tarvik.metainfo.xml")});
  EXPECT_FALSE(metainfo && QRegularExpression("(^|\n)[EWIP]: ").match(*metainfo).hasMatch())
      << metainfo->toStdString();

  EXPECT_EQ(iconName(), "com.velquarin.crandle.tarvik");
  for (const int side : {64, 128, 256})
    EXPECT_EQ(installedIcon(side).size(), QSize(side, side)) << side;
}

// A compressed document as Debian ships it: gzip's header carries no file name and no time.
void expectPlainGzip(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray header = file.read(8);
  ASSERT_EQ(header.size(), 8) << path.toStdString();
  EXPECT_EQ(header.left(2), QByteArray("\x1f\x8b")) << path.toStdString();
  EXPECT_EQ(header[3] & 0x08, 0) << path.toStdString() << " carries its file name";
  EXPECT_EQ(header.mid(4, 4), QByteArray(4, '\0')) << path.toStdString() << " carries a time";
}

// The manual page names every switch the program's help lists; the changelog names this
// version.
void InstalledProgramTest::checkTheDocs() const {
  const QString manual = usr("share/man/man1/tarvik.1.gz");
  const QString changelog = usr("share/doc/tarvik/changelog.gz");
  expectPlainGzip(manual);
  expectPlainGzip(changelog);
  const std::optional<QString> page = runToSuccess("gzip", {"-dc", manual});
  const std::optional<QString> help = runToSuccess(usr("bin/tarvik"), {"--help"});
  ASSERT_TRUE(page && help);
  static const QRegularExpression aSwitch("--[a-z-]+");
  for (const QRegularExpressionMatch& found : aSwitch.globalMatch(*help)) {
    // Written for roff, every dash of a switch is escaped.
    const QString escaped = QString(found.captured()).replace("-", "\\-");
    EXPECT_TRUE(page->contains(escaped)) << found.captured().toStdString();
  }
  const std::optional<QString> entries = runToSuccess("gzip", {"-dc", changelog});
  ASSERT_TRUE(entries);
  EXPECT_TRUE(entries->startsWith("tarvik (" TARVIK_VERSION ") ")) << entries->toStdString();
}

// Every installed file falls under a paragraph of the copyright file, the last that names it; a
// licence text that ships, and each rule set of the rule pack, under one that names the file
// itself, with the rule set's licence; and every licence the file names has its text there.
void InstalledProgramTest::checkTheCopyright() const {
  QFile file(usr("share/doc/tarvik/copyright"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto paragraphs = paragraphsOf(QString::fromUtf8(file.readAll()));
  ASSERT_FALSE(paragraphs.empty());
  EXPECT_TRUE(paragraphs.front().value("Format").startsWith(
      "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"));
  QStringList licences, texts;
  for (const auto& paragraph : paragraphs) {
    if (!paragraph.contains("License")) continue;
    const QString licence = paragraph.value("License");
    if (paragraph.contains("Files")) {
      EXPECT_TRUE(paragraph.contains("Copyright")) << paragraph.value("Files").toStdString();
      licences << licence.section('\n', 0, 0);
    }
    if (licence.contains('\n')) texts << licence.section('\n', 0, 0);
  }
  for (const QString& licence : licences)
    EXPECT_TRUE(texts.contains(licence)) << "no text of " << licence.toStdString();

  // The paragraph of `path` (below the staging folder), and whether it names that file itself.
  const auto paragraphOf =
      [&](const QString& path) -> std::pair<const QMap<QString, QString>*, bool> {
    const QMap<QString, QString>* found = nullptr;
    bool itself = false;
    for (const auto& paragraph : paragraphs) {
      if (!paragraph.contains("Files")) continue;
      for (const QString& pattern : paragraph.value("Files").split(QRegularExpression("\\s+"))) {
        if (!names(pattern, path)) continue;
        found = &paragraph;
        itself = pattern == path;
      }
    }
    return {found, itself};
  };
  QFile manifest(QStringLiteral(TARVIK_BUILD_TREE) + "/install_manifest.txt");
  ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
  for (const QString& installed :
       QString::fromUtf8(manifest.readAll()).split('\n', Qt::SkipEmptyParts)) {
    const QString path = installed.mid(1);
    const auto [paragraph, itself] = paragraphOf(path);
    EXPECT_TRUE(paragraph) << path.toStdString();
    const bool licenceText = QRegularExpression("^(LICENSE|LICENCE|COPYING|NOTICE)")
                                 .match(QFileInfo(path).fileName())
                                 .hasMatch();
    EXPECT_TRUE(!licenceText || itself) << path.toStdString() << " is not named";
  }

  QFile rules(usr("share/tarvik/Rules/manifest.json"));
  ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
  const QJsonObject pack = QJsonDocument::fromJson(rules.readAll()).object();
  const QString rulesFile = "usr/share/tarvik/Rules/" + pack["rules"].toString();
  const auto [paragraph, itself] = paragraphOf(rulesFile);
  ASSERT_TRUE(paragraph && itself) << rulesFile.toStdString() << " is not named";
  const QString credits = paragraph->value("Copyright") + " " + paragraph->value("Comment");
  for (const QJsonValue& source : pack["sources"].toArray()) {
    const QString name = source["name"].toString();
    EXPECT_TRUE(
        paragraph->value("License").section('\n', 0, 0).contains(source["licence"].toString()))
        << name.toStdString();
    if (name == "tarvik") continue;
    EXPECT_TRUE(credits.contains(name, Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(usr("share/tarvik/Rules/LICENSE-" + name))) << name.toStdString();
  }
}

void InstalledProgramTest::checkTheProgram() {
  EXPECT_EQ(runToSuccess(usr("bin/tarvik"), {"--version"}),
            QStringLiteral("Tarvik " TARVIK_VERSION "\n"));

  crandle::ui::testing::XServer x;
  ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
  QProcessEnvironment environment = inHome(x.programEnvironment());
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  // The desktop's theme has an icon of the same name, in red.
  const QString theme = home.filePath("theme/icons/hicolor/256x256/apps");
  ASSERT_TRUE(QDir().mkpath(theme));
  QImage red(256, 256, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(theme + "/" + iconName() + ".png"));
  QFile index(home.filePath("theme/icons/hicolor/index.theme"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write(
      "[Icon Theme]\nName=Hicolor\nDirectories=256x256/apps\n\n"
      "[256x256/apps]\nSize=256\nType=Fixed\n");
  index.close();
  environment.insert("XDG_DATA_DIRS", home.filePath("theme"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(usr("bin/tarvik"), {});
  ASSERT_TRUE(waitFor([&] { return QFile::exists(home.filePath("first-window")); }, 60));
  EXPECT_TRUE(waitFor([&] { return shownTitles(x.display()).contains("Tarvik"); }, 10))
      << shownTitles(x.display()).join('|').toStdString();
  // Its window's icon is the installed one at each of its sizes.
  std::vector<QImage> icons;
  for (const testing::ShownWindow& window : testing::shownWindows(x.display()))
    if (window.title == "Tarvik") icons = testing::windowIcons(x.display(), window.id);
  EXPECT_FALSE(icons.empty());
  for (const QImage& icon : icons) {
    EXPECT_TRUE(icon == installedIcon(icon.width()).convertToFormat(QImage::Format_ARGB32))
        << "the window's icon of " << icon.width() << " pixels is not the installed one";
  }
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
  checkTheCopyright();
  checkTheDocs();
  checkTheProgram();
  checkADamagedInfoPlist();
  checkNoFallBackToTheBuildTree();
}

}  // namespace
}  // namespace tarvik
