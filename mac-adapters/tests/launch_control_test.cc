#include "mac-adapters/launch/launch_control.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/tests/temporary_folder.h"
#include "platform/tool_folder.h"

namespace tarvik {
namespace {

constexpr uid_t kUser = 501;
const rimvale::ItemPath kPlist("/Users/ann/Library/LaunchAgents/com.maker.agent.plist");

// A stand-in launchctl that records its arguments, one a line, then prints `output` and exits
// with `status`.
class LaunchControlTest : public ::testing::Test {
 protected:
  // The output goes into the script between single quotes, so it must not contain one itself.
  LaunchControl standIn(std::string_view output, int status) {
    const auto path = folder_.at("launchctl");
    folder_.file("launchctl", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + folder_.at("arguments") +
                                  "\nprintf '%s' '" + std::string(output) + "'\nexit " +
                                  std::to_string(status) + "\n");
    ::chmod(path.c_str(), 0755);
    return LaunchControl::running(path, kUser, 0.5);
  }
  // Gives the latest run alone, since the script's redirect truncates the file, and an empty
  // string when nothing has run.
  std::string recorded() {
    std::ifstream in(folder_.at("arguments"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  platform::testing::TemporaryFolder folder_;
};

TEST_F(LaunchControlTest, RunsLaunchctlWithTheUsersDomain) {
  const auto control = standIn("", 0);
  control.isLoaded("com.maker.agent", kPlist);
  EXPECT_EQ(recorded(), "print\ngui/501/com.maker.agent\n");
  control.stop("com.maker.agent");
  EXPECT_EQ(recorded(), "bootout\ngui/501/com.maker.agent\n");
  EXPECT_TRUE(control.start(kPlist));
  EXPECT_EQ(recorded(), "bootstrap\ngui/501\n" + kPlist.string() + "\n");
}

TEST_F(LaunchControlTest, AStartWorksOnlyWhenLaunchctlSucceeds) {
  EXPECT_TRUE(standIn("", 0).start(kPlist));
  EXPECT_FALSE(standIn("Bootstrap failed: 5: Input/output error", 5).start(kPlist));
  EXPECT_FALSE(LaunchControl::running(folder_.at("missing"), kUser).start(kPlist));
}

TEST_F(LaunchControlTest, IsLoadedOnlyWhenPrintSucceedsAndALineNamesThePlist) {
  const std::string path = kPlist.string();
  struct Case {
    std::string output;
    int status;
    bool loaded;
  };
  // The first three match despite indentation, trailing blanks or a missing final newline. The
  // rest fail one rule each: 113 spoils a matching line, ".bak" makes the path longer, and "old
  // path" is another key.
  const std::vector<Case> cases{
      {"com.maker.agent = {\n\tpath = " + path + "\n\tstate = running\n}\n", 0, true},
      {"  \t path = " + path + " \t\n", 0, true},
      {"path = " + path, 0, true},
      {"\tpath = " + path + "\n", 113, false},
      {"\tpath = /other.plist\n", 0, false},
      {"\tpath = " + path + ".bak\n", 0, false},
      {"\told path = " + path + "\n", 0, false},
      {"", 0, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(standIn(test.output, test.status).isLoaded("com.maker.agent", kPlist), test.loaded)
        << test.output << " " << test.status;
  }
}

TEST_F(LaunchControlTest, LabelsThatAreNotIdentifiersNeverReachLaunchctl) {
  const auto control = standIn("\tpath = " + kPlist.string() + "\n", 0);
  for (const std::string label : {"", "com.maker/agent", "../x.y.z", "agent", "a.b"}) {
    EXPECT_FALSE(control.isLoaded(label, kPlist)) << label;
    control.stop(label);
  }
  // Any run would have created this file, so its absence also covers stop, which returns nothing
  // to check.
  EXPECT_FALSE(std::filesystem::exists(folder_.at("arguments")));
}

TEST_F(LaunchControlTest, ALaunchctlThatCannotRunOrHangsMeansNotLoaded) {
  EXPECT_FALSE(LaunchControl::running(folder_.at("missing"), kUser).isLoaded("a.b.c", kPlist));
  // The matching line is printed before the sleep, so output that arrived in time must not count
  // once the run exceeds its limit.
  folder_.file("slow", "#!/bin/sh\necho '\tpath = " + kPlist.string() + "'\nsleep 10\n");
  ::chmod(folder_.at("slow").c_str(), 0755);
  EXPECT_FALSE(LaunchControl::running(folder_.at("slow"), kUser, 0.5).isLoaded("a.b.c", kPlist));
}

TEST(LaunchControlStandIn, TheLiveFormRunsTheBuiltStandIn) {
  // Comes first because the path lookups below depend on the chosen folder.
  platform::ToolFolder::useBuildTreeFolder(TARVIK_TOOL_FOLDER);
  EXPECT_EQ(LaunchControl::launchctlPath(), std::string(TARVIK_TOOL_FOLDER) + "/launchctl");
  EXPECT_EQ(LaunchControl::runLaunchctl(LaunchControl::launchctlPath(),
                                        {"print", LaunchControl::domainTarget(501) + "/a.b.c"})
                .status,
            113);
  const auto live = LaunchControl::live();
  EXPECT_FALSE(live.isLoaded("com.maker.agent", kPlist));
  live.stop("com.maker.agent");
  // No launchd runs for a Mac that is a folder: nothing starts.
  EXPECT_FALSE(live.start(kPlist));
}

}  // namespace
}  // namespace tarvik
