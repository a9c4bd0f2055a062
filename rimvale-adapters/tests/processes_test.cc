// The Mac's running processes: the pure rules over given lists, and real children started from
// inside a test Mac folder.

#include "rimvale-adapters/processes/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RimvaleCore/tests/app_fixture.h"
#include "platform/tests/temporary_folder.h"

// Checks how running processes are matched to app bundles, first over hand-made lists of pids and
// paths, then with real children. The fixture copies system programs into a temporary folder that
// plays the Mac, starts them from there and asks what is running under that folder. A child has to
// show in the process list before a test can assert on it, so the tests poll first and act
// afterwards. Each child that is still running is killed and reaped when its object goes out of
// scope.
extern char** environ;

namespace rimvale {
namespace {

using test_doubles::appAt;

// Pids count up from 100 in the order of the paths, so a test can name an entry by its position:
// the third path is pid 102.
std::vector<ProcessEntry> entries(const std::vector<std::string>& paths) {
  std::vector<ProcessEntry> list;
  std::int32_t pid = 100;
  for (const std::string& path : paths) list.push_back({pid++, ItemPath(path)});
  return list;
}

TEST(ProcessesRulesTest, PidsInsideAFolder) {
  const auto list =
      entries({"/A/X.app/Contents/MacOS/X", "/A/X.app",
               "/A/X.app/Contents/Library/H.app/Contents/MacOS/H", "/A/Y.app/Y", "/A/X.apps/Z"});
  // 100 runs under the bundle's Contents and 102 in a helper app nested in it. 101 is the bundle
  // path itself, not something inside it, and 104 lies in "X.apps", which a plain comparison of
  // leading letters would wrongly accept.
  EXPECT_EQ(Processes::pids(ItemPath("/A/X.app"), list), (std::vector<std::int32_t>{100, 102}));
  EXPECT_TRUE(Processes::pids(ItemPath("/B"), list).empty());
  EXPECT_EQ(Processes::pids(ItemPath("/"), list).size(), 5u);
  // A pid listed twice counts once.
  EXPECT_EQ(Processes::pids(ItemPath("/A"), {{7, ItemPath("/A/a")}, {7, ItemPath("/A/b")}}),
            std::vector<std::int32_t>{7});
}

TEST(ProcessesRulesTest, RunningAppsByTheirBundlePaths) {
  const AppIdentity outer = appAt("/Applications/A.app", "com.maker.a");
  const AppIdentity inner = appAt("/Applications/A.app/Contents/Library/B.app", "com.maker.b");
  const AppIdentity foo = appAt("/f/Foo.app", "com.maker.foo");
  const AppIdentity bare = appAt("/g/Bare.app", "com.maker.bare");
  const auto list = entries({"/Applications/A.app/Contents/Library/B.app/Contents/MacOS/B",
                             "/f/FOO.APP/Contents/MacOS/Foo", "/g/Bare.app"});
  int reads = 0;
  const auto reader = [&] {
    ++reads;
    return list;
  };
  // The one process in B.app lies inside A.app too, so both count as running. Foo is left out
  // because "FOO.APP" and "Foo.app" differ in case, and Bare because its process path ends at the
  // bundle.
  EXPECT_EQ(Processes::running({outer, inner, foo, bare}, reader),
            (std::set<std::string>{"com.maker.a", "com.maker.b"}));
  // One read of the process list serves all four apps.
  EXPECT_EQ(reads, 1);
  // With no apps to look for, the list is not read at all, so the count stays at 1.
  EXPECT_TRUE(Processes::running({}, reader).empty());
  EXPECT_EQ(reads, 1);
  // ".APP/" is found in any letter case; the bundle path keeps the process's.
  const AppIdentity upper = appAt("/f/FOO.APP", "com.maker.upper");
  EXPECT_EQ(Processes::running({upper}, reader), std::set<std::string>{"com.maker.upper"});
}

// A program started from inside a test Mac folder, ended and reaped with the test.
class Child {
 public:
  Child(const std::string& program, std::vector<std::string> arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    // The assignment runs first and yields the member, so the pointers put into argv refer to
    // strings that this object owns.
    for (std::string& argument : arguments_ = std::move(arguments)) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A failed start leaves pid_ at 0, which the destructor takes as nothing to end.
    if (::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      pid_ = 0;
  }
  ~Child() {
    // Zero means it never started and a negative number means it was already reaped. Passed to
    // kill, 0 would signal the test's own process group and a negative number a whole other group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // A killed child stays a zombie until its parent collects its status.
    wait();
  }
  pid_t pid() const { return pid_; }
  // How it ended: its wait status.
  int wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The negative sign marks the child as reaped, so the destructor does not signal a pid that
    // the system may have given to another process. From here on pid() gives the negative number
    // too.
    pid_ = -pid_;
    return status;
  }

 private:
  pid_t pid_ = 0;
  std::vector<std::string> arguments_;
};

class ProcessesTest : public ::testing::Test {
 protected:
  platform::testing::TemporaryFolder mac;
  // Under this choice the temporary folder is the root of the Mac, so a program copied to "X.app"
  // in it is found at "/X.app".
  const platform::MacChoice demo{platform::MacChoice::Kind::demo, mac.path(), "fixture"};

  // A copy of a system program at `relative` in the Mac folder.
  std::string program(const std::string& relative, const std::string& original) {
    // copy_file makes no folders, so the parents of the target have to exist first.
    mac.folder(std::filesystem::path(relative).parent_path().string());
    std::filesystem::copy_file(original, mac.at(relative));
    ::chmod(mac.at(relative).c_str(), 0755);
    return mac.at(relative);
  }
  AppIdentity app(const std::string& relative) const {
    // The bundle ID is built from the file name without its extension: "X.app" gives
    // "com.maker.X".
    return appAt("/" + relative, "com.maker." + std::filesystem::path(relative).stem().string());
  }
  // Waits until /proc shows `pid` running a program inside the folder.
  void waitForStart(pid_t pid) const {
    // 200 tries with pauses of 10 ms bound the wait at a little over two seconds.
    for (int tries = 0; tries < 200; ++tries) {
      for (const ProcessEntry& entry : Processes::list(demo))
        if (entry.pid == pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // This marks the test as failed but does not end it: the caller goes on with its checks.
    ADD_FAILURE() << "process " << pid << " did not show";
  }

  static void waitForFile(const std::string& path) {
    for (int tries = 0; tries < 200 && !std::ifstream(path).good(); ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A failed ASSERT returns from this helper only, so the calling test still runs on.
    ASSERT_TRUE(std::ifstream(path).good()) << path << " was not made";
  }
};

TEST_F(ProcessesTest, ProgramsInsideAnAppAndItsHelpersAreFound) {
  // sleep only has to stay alive at a path inside the bundle; 30 seconds is meant to outlast the
  // checks, and the destructor ends it sooner.
  Child main(program("X.app/Contents/MacOS/X", "/bin/sleep"), {"30"});
  Child helper(program("X.app/Contents/Library/H.app/Contents/MacOS/H", "/bin/sleep"), {"30"});
  // The same program, started from the host's own path, must not show up in the Mac folder's list.
  Child outside("/bin/sleep", {"30"});
  waitForStart(main.pid());
  waitForStart(helper.pid());
  auto pids = Processes::pids(ItemPath("/X.app"), demo);
  // Neither the order of the list nor which child got the lower pid is fixed, so both sides are
  // sorted before they are compared.
  std::sort(pids.begin(), pids.end());
  std::vector<std::int32_t> expected{main.pid(), helper.pid()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(pids, expected);
  mac.folder("Empty.app");
  EXPECT_TRUE(Processes::pids(ItemPath("/Empty.app"), demo).empty());
  EXPECT_EQ(Processes::running({app("X.app"), app("Empty.app")}, demo),
            std::set<std::string>{"com.maker.X"});
  for (const ProcessEntry& entry : Processes::list(demo)) EXPECT_NE(entry.pid, outside.pid());
}

TEST_F(ProcessesTest, AMountedMacListsItsOwnPaths) {
  Child main(program("Applications/X.app/Contents/MacOS/X", "/bin/sleep"), {"30"});
  const platform::MacChoice mounted{platform::MacChoice::Kind::mounted, mac.path(), "ann"};
  // waitForStart looks through `demo`, so the wait for the mounted choice is written out here.
  for (int tries = 0;
       tries < 200 && Processes::pids(ItemPath("/Applications/X.app"), mounted).empty(); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The path starts at the mounted Mac's root, without the temporary folder in front, and the
  // exact match shows that no process of the host is listed.
  EXPECT_EQ(
      Processes::list(mounted),
      (std::vector<ProcessEntry>{{main.pid(), ItemPath("/Applications/X.app/Contents/MacOS/X")}}));
}

TEST_F(ProcessesTest, QuitAsksPolitelyAndForceQuitKills) {
  const std::string flag = mac.at("got-term");
  // Each shell says it is ready once its trap is set: a TERM before that would end it unasked.
  const std::string politeReady = mac.at("polite-ready");
  const std::string stubbornReady = mac.at("stubborn-ready");
  // The trap leaves the flag file and exits with 0, which tells a TERM from a kill. A shell runs
  // its trap only after the command in the foreground ends, so the short sleeps keep the answer
  // quick.
  Child polite(program("P.app/Contents/MacOS/P", "/bin/sh"),
               {"-c", "trap 'echo term > \"" + flag + "\"; exit 0' TERM; : > \"" + politeReady +
                          "\"; while :; do sleep 0.05; done"});
  // An empty trap makes the shell ignore TERM, so a polite request would not end this one.
  Child stubborn(
      program("S.app/Contents/MacOS/S", "/bin/sh"),
      {"-c", "trap '' TERM; : > \"" + stubbornReady + "\"; while :; do sleep 0.05; done"});
  waitForStart(polite.pid());
  waitForStart(stubborn.pid());
  waitForFile(politeReady);
  waitForFile(stubbornReady);
  const auto start = std::chrono::steady_clock::now();
  Processes::quit(app("P.app"), demo);
  Processes::quit(app("Missing.app"), demo);  // runs nothing: does nothing
  // Both calls together must return within half a second: quit may not sit out a long wait for the
  // app to end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  // This blocks until the shell is gone, so the flag file has been written by the time it is
  // looked for.
  const int ended = polite.wait();
  EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0);
  EXPECT_EQ(std::ifstream(flag).good(), true);
  Processes::forceQuit(app("S.app"), demo);
  const int killed = stubborn.wait();
  // The wait status names the signal that ended the shell, so an ordinary exit would not pass.
  EXPECT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL);
}

}  // namespace
}  // namespace rimvale
