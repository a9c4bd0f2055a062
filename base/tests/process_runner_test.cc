/*
 * Writes small shell scripts into a temporary folder, runs them through runProcess and
 * runProcessToEnd, and compares status, output and flags with what each script must produce. The
 * first call folds a failed start, a death by signal and a time-out into status -1, while the
 * second gives the signal's number and returns nothing for a time-out. Some scripts leave their
 * pid or a marker file behind, which lets the test look at the child after the run.
 */
#include "base/process_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/tests/temporary_folder.h"
#include "testing/scoped_env.h"

namespace base {
namespace {

using platform::testing::TemporaryFolder;

// GoogleTest builds a new fixture for each test, so the scripts and marker files of one test are
// not seen by another.
class ProcessRunnerTest : public ::testing::Test {
 protected:
  // A shell script at `name` in the test's folder, made executable.
  std::string script(std::string_view name, std::string_view body) {
    // The script is later started by this path, which needs the execute permission set below; the
    // "#!" line makes the kernel hand it to /bin/sh.
    const auto path = folder_.at(name);
    folder_.file(name, "#!/bin/sh\n" + std::string(body) + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  // A file that cannot be opened gives an empty string, on which the std::stoi of the callers
  // throws.
  std::string contents(std::string_view name) {
    std::ifstream in(folder_.at(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TemporaryFolder folder_;
};

// printf repeats its format for each argument, so the four arguments give "a b|", "|", "$HOME|"
// and "*|". A shell between runner and tool would have split, expanded or dropped some of them.
TEST_F(ProcessRunnerTest, GivesStatusAndOutputWithArgumentsAsGiven) {
  const auto tool = script("tool", "printf '%s|' \"$@\"; exit 7");
  EXPECT_EQ(runProcess({.executable = tool, .arguments = {"a b", "", "$HOME", "*"}}),
            (ProcessResult{7, "a b||$HOME|*|"}));
}

TEST_F(ProcessRunnerTest, ReplacesInvalidBytesOfTheOutput) {
  // Octal 377 is the byte 0xFF, which can't occur in UTF-8; it comes back as U+FFFD, the three
  // bytes EF BF BD.
  const auto tool = script("tool", "printf 'x\\377'; exit 3");
  EXPECT_EQ(runProcess({.executable = tool}), (ProcessResult{3, "x\xEF\xBF\xBD"}));
}

TEST_F(ProcessRunnerTest, ProgramsThatCannotStartGiveMinusOne) {
  folder_.file("not-executable", "#!/bin/sh\necho hi\n");
  // The bare "sh" fails as well, which shows that the executable is taken as a path and not looked
  // up in PATH.
  for (const auto& executable :
       {folder_.at("missing"), folder_.at("not-executable"), std::string("sh"), std::string()}) {
    EXPECT_EQ(runProcess({.executable = executable}), (ProcessResult{-1, ""})) << executable;
  }
}

TEST_F(ProcessRunnerTest, AnEndBySignalGivesMinusOne) {
  const auto tool = script("tool", "echo partial; kill -KILL $$");
  EXPECT_EQ(runProcess({.executable = tool}).status, -1);
}

TEST_F(ProcessRunnerTest, AnEndToTheEndTellsASignalFromATimeOut) {
  // $$ is the shell's own pid, so the script kills itself after its echo. The text written before
  // the signal is still returned.
  const auto killed = script("killed", "echo partial; kill -KILL $$");
  EXPECT_EQ(runProcessToEnd({.executable = killed}), (ProcessEnd{SIGKILL, true, "partial\n"}));
  const auto slow = script("slow", "sleep 10");
  EXPECT_EQ(runProcessToEnd({.executable = slow, .limit = 0.3}), std::nullopt);
}

// The stop is requested before the run, so no later event can wake the runner: it has to notice a
// token that is already set. The child ends by SIGTERM, well before its sleep or the limit of 5.
TEST_F(ProcessRunnerTest, AStopEndsTheChildEvenBeforeItStarts) {
  const auto tool = script("tool", "exec sleep 10");
  std::stop_source stop;
  stop.request_stop();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runProcessToEnd({.executable = tool, .limit = 5, .stop = stop.get_token()}),
            (ProcessEnd{SIGTERM, true, ""}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ProcessRunnerTest, TheReadAfterTheExitCanBeBounded) {
  // The background sleep inherits the output pipe and keeps it open after the shell exits with 4,
  // so end of file would not come for ten seconds. drainAfterExit bounds that wait and the real
  // status survives. The sleep lives on, so the test ends by killing the whole group, which a
  // negative pid addresses.
  const auto tool =
      script("tool", "echo $$ > " + folder_.at("pid") + "\necho done\nsleep 10 &\nexit 4");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runProcessToEnd({.executable = tool, .limit = 5, .drainAfterExit = 0.2}),
            (ProcessEnd{4, false, "done\n"}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ::kill(-std::stoi(contents("pid")), SIGKILL);
}

TEST_F(ProcessRunnerTest, KillsAndReapsAChildThatKeepsItsOutputOpenPastTheLimit) {
  const auto tool = script("tool", "echo $$ > " + folder_.at("pid") +
                                       "\necho early\nsleep 10\ntouch " + folder_.at("finished"));
  EXPECT_EQ(runProcess({.executable = tool, .limit = 0.5}), (ProcessResult{-1, ""}));
  // The script writes its pid before it sleeps, so the file is there although the run was cut
  // short.
  const pid_t pid = std::stoi(contents("pid"));
  // ECHILD means that this process has no such child any more, so the runner has already reaped
  // it. WNOHANG keeps the test from blocking if the child were still running.
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_FALSE(std::filesystem::exists(folder_.at("finished")));
}

TEST_F(ProcessRunnerTest, AnOutputHeldOpenByADescendantAfterTheExitCountsAgainstTheLimit) {
  // The shell exits with 0 at once, but the subshell holds the pipe open. Without drainAfterExit
  // the read goes on to the limit, and the run counts as timed out despite the good exit.
  const auto tool = script("tool", "(sleep 10; touch " + folder_.at("finished") + ") &\nexit 0");
  EXPECT_EQ(runProcess({.executable = tool, .limit = 0.5}), (ProcessResult{-1, ""}));
  EXPECT_FALSE(std::filesystem::exists(folder_.at("finished")));
}

TEST_F(ProcessRunnerTest, TheChildSeesOnlyTheThreeStandardDescriptors) {
  // Left open without close-on-exec, so only the runner's closing keeps it from the child.
  const int leaked = ::open("/dev/null", O_RDONLY);
  // A number below 3 would be one of the standard descriptors, which the child has in any case,
  // and the test would prove nothing.
  ASSERT_GE(leaked, 3);
  // ls lists its own descriptor of the folder too, which takes the lowest free number.
  const auto tool = script("tool", "exec ls /proc/self/fd");
  const auto result = runProcess({.executable = tool});
  ::close(leaked);
  // Had the child inherited descriptor 3, the one ls opens would be 4 and the list one line
  // longer.
  EXPECT_EQ(result, (ProcessResult{0, "0\n1\n2\n3\n"}));
}

TEST_F(ProcessRunnerTest, StandardInputAndErrorAreTheNullDevice) {
  const auto tool = script("tool", "readlink /proc/self/fd/0 /proc/self/fd/2");
  EXPECT_EQ(runProcess({.executable = tool}), (ProcessResult{0, "/dev/null\n/dev/null\n"}));
}

TEST_F(ProcessRunnerTest, TakesInputAndKeepsErrorsApartWhenAsked) {
  // read takes the first line and cat passes on the rest, so the test covers input beyond one
  // line; the stray 0xFF comes back as U+FFFD.
  const auto tool = script("tool", "read -r line; echo \"got $line\"; cat; echo oops >&2; exit 3");
  const auto end = runProcessToEnd(
      {.executable = tool, .keepError = true, .input = std::string("first\nsecond \xff")});
  ASSERT_TRUE(end);
  EXPECT_EQ(*end, (ProcessEnd{3, false, "got first\nsecond \uFFFD", "oops\n"}));
  // An empty input is at its end at once: read leaves the variable empty and cat adds nothing.
  // Without keepError the "oops" is dropped.
  const auto quiet = runProcessToEnd({.executable = tool, .input = std::string()});
  ASSERT_TRUE(quiet);
  EXPECT_EQ(*quiet, (ProcessEnd{3, false, "got \n", ""}));
}

TEST_F(ProcessRunnerTest, ErrorsCanShareThePipeOfTheOutput) {
  // The order out, err, more can be relied on because both streams write to one pipe; two pipes
  // would lose it.
  const auto tool = script("tool", "echo out; echo err >&2; echo more; exit 1");
  EXPECT_EQ(runProcess({.executable = tool, .errorInOutput = true}),
            (ProcessResult{1, "out\nerr\nmore\n"}));
  EXPECT_EQ(runProcess({.executable = tool}), (ProcessResult{1, "out\nmore\n"}));
}

TEST_F(ProcessRunnerTest, TheChildLeadsAProcessGroupOfItsOwn) {
  // Field 5 of the stat file is the process group. $$ remains the shell's pid though cut runs as
  // its child, and a group leader has a group number equal to its pid.
  const auto tool = script("tool", "cut -d ' ' -f 5 /proc/$$/stat; echo $$");
  const auto result = runProcess({.executable = tool});
  std::istringstream lines(result.output);
  std::string group, pid;
  lines >> group >> pid;
  EXPECT_EQ(group, pid);
}

TEST_F(ProcessRunnerTest, UsesTheCallersEnvironmentOrTheOneGiven) {
  const tarvik::testing::ScopedEnv probe("TARVIK_RUNNER_PROBE", "inherited");
  // The "-unset" default applies just when the variable is missing, not when it is empty. An empty
  // list therefore means an empty environment, while leaving the field out means the caller's.
  const auto tool = script("tool", "printf '%s' \"${TARVIK_RUNNER_PROBE-unset}\"");
  EXPECT_EQ(runProcess({.executable = tool}).output, "inherited");
  EXPECT_EQ(runProcess({.executable = tool, .environment = std::vector<std::string>{}}).output,
            "unset");
  EXPECT_EQ(runProcess({.executable = tool,
                        .environment = std::vector<std::string>{"TARVIK_RUNNER_PROBE=given"}})
                .output,
            "given");
}

TEST_F(ProcessRunnerTest, KeepsTheFirstMebibyteOfOutputAndDrainsTheRest) {
  // Reaching "exit 4" shows that reading went on past the limit: with a full pipe that nobody
  // emptied, tr would block and the script would hang.
  const auto tool = script("tool", "head -c 3000000 /dev/zero | tr '\\0' a; exit 4");
  const auto result = runProcess({.executable = tool});
  EXPECT_EQ(result.status, 4);
  EXPECT_EQ(result.output, std::string(kOutputLimit, 'a'));
  EXPECT_TRUE(result.cut);
}

TEST_F(ProcessRunnerTest, OnlyOutputPastTheMebibyteIsCut) {
  // One below, at and one above the limit: an output of exactly kOutputLimit bytes is whole, so
  // the flag must wait for a further byte. Zero bytes are valid UTF-8 and keep their length.
  for (const std::size_t length : {kOutputLimit - 1, kOutputLimit, kOutputLimit + 1}) {
    const auto tool = script("tool", "head -c " + std::to_string(length) + " /dev/zero");
    const auto end = runProcessToEnd({.executable = tool});
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->output.size(), std::min(length, kOutputLimit));
    EXPECT_EQ(end->cut, length > kOutputLimit) << length;
    EXPECT_EQ(runProcess({.executable = tool}).cut, length > kOutputLimit) << length;
  }
}

TEST_F(ProcessRunnerTest, ARunMayKeepMoreOrLessThanTheMebibyte) {
  const auto tool = script("tool", "head -c 3000000 /dev/zero | tr '\\0' a");
  // The limit asked for, the length expected back and whether the flag is set; 3000000 bytes are
  // written each time, so 2999999 loses just one.
  const struct {
    std::size_t limit;
    std::size_t kept;
    bool cut;
  } cases[] = {
      {4 * kOutputLimit, 3000000, false},
      {3000000, 3000000, false},
      {2999999, 2999999, true},
      {10, 10, true},
  };
  for (const auto& c : cases) {
    const auto result = runProcess({.executable = tool, .outputLimit = c.limit});
    // The status is that of tr, the last in the pipeline, so 0 shows that it could write
    // everything even when 10 bytes were kept.
    EXPECT_EQ(result.status, 0) << c.limit;
    EXPECT_EQ(result.output, std::string(c.kept, 'a')) << c.limit;
    EXPECT_EQ(result.cut, c.cut) << c.limit;
  }
}

}  // namespace
}  // namespace base
