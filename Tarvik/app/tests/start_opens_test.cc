// The program's start, traced: every file it opens by an absolute path lies in the Mac folder,
// in its own home and XDG folders, in the build tree it runs from, or among the system's own
// files (libraries, fonts, locales, /proc, /sys, /dev). A Mac path is never opened as the host's.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/app/tests/program_home.h"

namespace tarvik {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";

// The system's own places a Qt program reads at its start.
const std::vector<std::string> kSystemPlaces{
    "/usr/", "/lib/", "/lib64/", "/etc/", "/proc/", "/sys/", "/dev/", "/var/cache/fontconfig/"};

class StartOpensTest : public testing::ProgramHome {
 protected:
  // The absolute paths the program tried to open from its start to its first window.
  std::vector<std::string> opensOfStart(const QStringList& arguments) {
    const QString trace = home.filePath("trace");
    // -y names the folder behind each descriptor, so a path relative to one is read whole.
    QStringList command{"-f", "-qq", "-y", "-s", "4096", "-e", "trace=open,openat,openat2,creat"};
    command << "-o" << trace << TARVIK_PROGRAM;
    command.append(arguments);
    QProcess program;
    program.setProcessEnvironment(offscreen());
    program.start(kStrace, command);
    const bool shown = crandle::ui::testing::waitFor(
        [&] { return QFile::exists(home.filePath("first-window")); }, 120);
    // strace leaves its program running when it is stopped itself: the program is asked to quit.
    endChildrenOf(static_cast<pid_t>(program.processId()));
    if (!program.waitForFinished(30'000)) program.kill();
    EXPECT_TRUE(shown) << program.readAllStandardError().toStdString();
    return absolutePathsIn(trace.toStdString());
  }

  static void endChildrenOf(pid_t parent) {
    const std::string id = std::to_string(parent);
    std::ifstream children("/proc/" + id + "/task/" + id + "/children");
    for (pid_t child = 0; children >> child;) ::kill(child, SIGTERM);
  }

  static std::vector<std::string> absolutePathsIn(const std::string& trace) {
    // "PID openat(AT_FDCWD, "/path", ...", "PID openat2(5</folder>, "path", ...",
    // "PID open("/path", ...".
    static const std::regex opened(
        R"re((?:open|creat)\("([^"]*)"|openat2?\((?:AT_FDCWD|\d+<([^>]*)>), "([^"]*)")re");
    std::vector<std::string> paths;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
      std::smatch found;
      if (!std::regex_search(line, found, opened)) continue;
      if (found[1].matched) {
        paths.push_back(found[1].str());
      } else if (found[3].str().starts_with('/') || !found[2].matched) {
        paths.push_back(found[3].str());
      } else {
        paths.push_back(
            std::filesystem::path(found[2].str() + "/" + found[3].str()).lexically_normal());
      }
    }
    return paths;
  }

  // The paths of `paths` outside the allowed places, `mac` among them.
  std::vector<std::string> outside(const std::vector<std::string>& paths,
                                   const std::string& mac) const {
    std::vector<std::string> allowed = kSystemPlaces;
    allowed.push_back(home.path().toStdString() + "/");
    allowed.push_back(mac + "/");
    allowed.push_back(std::string(TARVIK_RESOURCES_FOLDER) + "/");
    std::vector<std::string> strays;
    for (const std::string& path : paths) {
      // The host's "/" itself is opened to reach the program's own files from it.
      if (path == "/") continue;
      const bool inside = std::ranges::any_of(
          allowed, [&](const std::string& place) { return (path + "/").starts_with(place); });
      if (!inside) strays.push_back(path);
    }
    return strays;
  }
};

TEST_F(StartOpensTest, TheDemoMacsStartOpensNothingOutsideItsPlaces) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "no strace here";
  const std::vector<std::string> paths = opensOfStart({});
  EXPECT_GT(paths.size(), 10u);
  EXPECT_EQ(outside(paths, home.filePath("data/tarvik/demo-mac").toStdString()),
            std::vector<std::string>{});
}

TEST_F(StartOpensTest, AMountedMacsStartOpensNothingOutsideItsPlaces) {
  if (::access(kStrace, X_OK) != 0) GTEST_SKIP() << "no strace here";
  const QString mac = home.filePath("mounted");
  ASSERT_TRUE(QDir(mac).mkpath("Users/ann/Library/Preferences"));
  ASSERT_TRUE(QDir(mac).mkpath("Library"));
  const std::vector<std::string> paths = opensOfStart({"--mac", mac});
  EXPECT_GT(paths.size(), 10u);
  EXPECT_EQ(outside(paths, mac.toStdString()), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarvik
