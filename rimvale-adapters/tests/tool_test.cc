// Programs run to their end within a time-out, stopped from another thread.

#include "rimvale-adapters/tools/tool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/process_runner.h"
#include "platform/tests/temporary_folder.h"
#include "testing/scoped_env.h"

namespace rimvale {
namespace {

using Clock = std::chrono::steady_clock;

// Runs shell scripts and system programs through Tool::run and checks the status, the output and
// the time taken. A run gives a result when the program ends or is stopped by the caller, and
// nothing when it cannot start or outlasts its time-out. A stop comes from a Running object or
// from a stop token.
double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::optional<ToolOutput> shell(const std::string& script, double seconds = 5,
                                const std::map<std::string, std::string>& environment = {}) {
  return Tool::run("/bin/sh", {"-c", script}, environment, nullptr, seconds);
}

// The number a script wrote into a file, once it is there.
pid_t pidIn(const std::string& file) {
  for (int tries = 0; tries < 200; ++tries) {
    pid_t pid = 0;
    // The file can exist before its number is written; the read then fails and the loop tries
    // again, giving 0 after about two seconds.
    if (std::ifstream(file) >> pid) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

TEST(ToolTest, GivesTheStatusAndEverythingPrinted) {
  // Both streams end up in one text. A byte that is not valid UTF-8, here octal 377, becomes
  // U+FFFD, and a program ended by a signal gives the signal's number as its status.
  const std::pair<std::string, ToolOutput> cases[] = {
      {"printf x; exit 3", {3, "x"}},
      {"echo out; echo err >&2", {0, "out\nerr\n"}},
      {"printf '\\377'", {0, "\uFFFD"}},
      {"kill -9 $$", {9, ""}},
  };
  for (const auto& [script, output] : cases) EXPECT_EQ(shell(script), output) << script;
}

TEST(ToolTest, AnOutputLongerThanWhatIsKeptIsMarkedCut) {
  const auto output = shell("head -c 2000000 /dev/zero | tr '\\0' a; exit 2");
  ASSERT_TRUE(output);
  // The script reaches its last command although it prints more than is kept.
  EXPECT_EQ(output->status, 2);
  EXPECT_EQ(output->out, std::string(base::kOutputLimit, 'a'));
  EXPECT_TRUE(output->cut);
}

TEST(ToolTest, AProgramThatCannotStartGivesNothingAtOnce) {
  const auto start = Clock::now();
  EXPECT_EQ(Tool::run("/nonexistent", {}, {}, nullptr, 5), std::nullopt);
  EXPECT_EQ(Tool::run("relative/sh", {}, {}, nullptr, 5), std::nullopt);
  EXPECT_LT(secondsSince(start), 0.5);
}

TEST(ToolTest, TheGivenEnvironmentGoesOverTheInheritedOne) {
  const tarvik::testing::ScopedEnv foo("TARVIK_TOOL_FOO", "old");
  const tarvik::testing::ScopedEnv kept("TARVIK_TOOL_KEPT", "kept");
  EXPECT_EQ(shell("printf '%s %s' \"$TARVIK_TOOL_FOO\" \"$TARVIK_TOOL_KEPT\"", 5,
                  {{"TARVIK_TOOL_FOO", "new"}}),
            (ToolOutput{0, "new kept"}));
}

TEST(ToolTest, AProgramPastItsTimeOutGivesNothing) {
  auto start = Clock::now();
  EXPECT_EQ(Tool::run("/bin/sleep", {"5"}, {}, nullptr, 0.5), std::nullopt);
  // The lower bound shows that the time-out ended the run, not a failed start.
  EXPECT_GT(secondsSince(start), 0.4);
  EXPECT_LT(secondsSince(start), 1.5);
  // One that ignores SIGTERM is killed after the grace.
  start = Clock::now();
  EXPECT_EQ(shell("trap '' TERM; sleep 10", 0.5), std::nullopt);
  // The time-out takes the first 0.5 s, so more than 2.3 s in all means that SIGTERM is given at
  // least 1.8 s before the kill.
  EXPECT_GT(secondsSince(start), 2.3);
  EXPECT_LT(secondsSince(start), 4.0);
}

TEST(ToolTest, AGrandchildHoldingTheOutputDoesNotHoldTheRun) {
  const platform::testing::TemporaryFolder folder;
  const std::string file = folder.at("group");
  const auto start = Clock::now();
  // The background sleep inherits the output, so reading to its end would take 30 s; the run has
  // to end with the shell. `$$` is the shell's pid, which the cleanup below uses as the group's
  // number.
  EXPECT_EQ(shell("echo $$ > '" + file + "'; sleep 30 & exit 0", 10), (ToolOutput{0, ""}));
  EXPECT_LT(secondsSince(start), 1.5);
  ::kill(-pidIn(file), SIGKILL);  // the grandchild leads no group: it is in the child's
}

TEST(ToolTest, AStopBeforeTheStartEndsTheProgramRightAfterIt) {
  Tool::Running running;
  // The stop is remembered until a program starts, and asking twice is the same as asking once.
  running.stop();
  running.stop();
  const auto start = Clock::now();
  EXPECT_EQ(Tool::run("/bin/sleep", {"10"}, {}, &running, 5), (ToolOutput{SIGTERM, ""}));
  EXPECT_LT(secondsSince(start), 1.0);
}

TEST(ToolTest, AStopFromAnotherThreadLeavesNoProcessBehind) {
  const platform::testing::TemporaryFolder folder;
  const std::string file = folder.at("pid");
  std::stop_source stop;
  std::optional<ToolOutput> result;
  std::thread runner([&] {
    // exec puts sleep in the shell's place under the same pid, so the number in the file is that
    // of the program to be stopped.
    result = Tool::run("/bin/sh", {"-c", "echo $$ > '" + file + "'; exec sleep 30"}, {}, 20,
                       stop.get_token());
  });
  const pid_t pid = pidIn(file);
  ASSERT_GT(pid, 0);
  const auto start = Clock::now();
  stop.request_stop();
  // The other thread writes `result`, so it is joined before the value is read.
  runner.join();
  EXPECT_LT(secondsSince(start), 1.0);
  EXPECT_EQ(result, (ToolOutput{SIGTERM, ""}));
  // Signal 0 sends nothing and only asks whether the pid exists. A zombie would still be found.
  EXPECT_EQ(::kill(pid, 0), -1);  // reaped, so gone
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace rimvale
