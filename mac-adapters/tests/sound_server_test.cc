// The microphone reader against a private PulseAudio server that the test starts, with a
// recorder on the monitor of a null sink.

#include "platform/live_use/sound_server.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "mac-adapters/access/live_use_reader.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using std::chrono_literals::operator""ms;

// The longest waitFor keeps asking, so a server or recorder that never comes up fails the test and
// does not hang it.
constexpr auto kPatience = std::chrono::seconds(15);

// A child process, ended with SIGTERM and reaped when the value goes.
class Child {
 public:
  // The first argument is both the path to run and argv[0]; posix_spawn does not search PATH. The
  // child sees only `environment`, nothing of the test's own. argv and envp point into `arguments`
  // and `texts`, so both must live until the spawn returns, and each array ends with a null
  // pointer.
  Child(std::vector<std::string> arguments, const std::vector<std::string>& environment) {
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> texts = environment;
    for (std::string& text : texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    // A failed spawn leaves 0, which the destructor takes as no child to end.
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
  }
  ~Child() {
    // kill() with 0 would signal the test's own process group.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  // A copy would signal and reap the same pid a second time.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
};

// Waits for `done` to hold, asking every 50 ms.
bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  // One last ask, so that what came true during the final sleep still counts.
  return done();
}

TEST(SoundServerTest, LibpulseIsLoadedByTheFirstAskNotAtStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a fresh start of this program
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does not
  // load it.
  const auto loaded = [] { return ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr; };
  // The child exits with 0 only if the library was absent before, the missing socket gave no
  // answer, and the library was present afterwards.
  EXPECT_EXIT(
      {
        const bool atStart = loaded();
        const bool answered = platform::soundServerCaptures("unix:/nonexistent/native").has_value();
        std::exit(!atStart && !answered && loaded() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SoundServerTest, ARecorderOfThePrivateServerIsListed) {
  for (const char* program : {"/usr/bin/pulseaudio", "/usr/bin/parecord"}) {
    ASSERT_TRUE(std::filesystem::exists(program)) << program << " (scripts/install-deps.sh)";
  }
  // Declared before the children, so it is destroyed after them: the recorder ends first, then the
  // server, then their folder goes.
  platform::testing::TemporaryFolder folder;
  folder.folder("runtime");
  const std::string socket = folder.at("native");
  const std::string server = "unix:" + socket;
  // With -n the default script is not run, so the server has just these two modules: a socket that
  // asks for no authentication, and a null sink whose monitor can be recorded without any sound
  // hardware.
  folder.file("server.pa", "load-module module-native-protocol-unix socket=" + socket +
                               " auth-anonymous=1\n"
                               "load-module module-null-sink sink_name=tarvik_test\n");
  const std::vector<std::string> environment{
      "HOME=" + folder.path(), "XDG_RUNTIME_DIR=" + folder.at("runtime"),
      "PULSE_RUNTIME_PATH=" + folder.at("runtime"), "PATH=/usr/bin:/bin"};
  if (::geteuid() == 0) std::cerr << "warning: the private sound server runs as root\n";

  // Without daemonizing, the spawned pid is the server itself and can be ended by Child. The idle
  // time of -1 keeps it running while no client is connected.
  const Child sound({"/usr/bin/pulseaudio", "-n", "-F", folder.at("server.pa"), "--daemonize=no",
                     "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr"},
                    environment);
  ASSERT_GT(sound.pid(), 0);
  // The spawn returns before the server listens, so it is asked until it answers at all.
  ASSERT_TRUE(waitFor([&] { return platform::soundServerCaptures(server, 500ms).has_value(); }));
  // An empty list means the server answered and nobody records; no answer would be nullopt.
  EXPECT_EQ(platform::soundServerCaptures(server)->size(), 0u);

  const LiveUseReader reader = LiveUseReader::host(
      std::make_shared<HostLiveSystem>(HostLiveSystem::Trees{.soundServer = server}));
  const Child recorder({"/usr/bin/parecord", "--server=" + server, "--device=tarvik_test.monitor",
                        "--raw", "/dev/null"},
                       environment);
  ASSERT_GT(recorder.pid(), 0);
  std::vector<LiveProgram> recording;
  // Each round replaces `recording`, so the checks below look at the answer that ended the wait.
  ASSERT_TRUE(waitFor([&] {
    recording = reader.microphone();
    return !recording.empty();
  }));
  ASSERT_EQ(recording.size(), 1u);
  // parecord is installed as a link to pacat, so the program is known by the file that runs, not
  // by the name it was started under.
  EXPECT_EQ(recording[0].name, "pacat");
  EXPECT_EQ(recording[0].bundleID, std::nullopt);
  EXPECT_EQ(recording[0].path, rimvale::ItemPath("/usr/bin/pacat"));
  EXPECT_EQ(recording[0].signer, ProgramSigner::of(ProgramSigner::Case::notSigned));
  const auto streams = platform::soundServerCaptures(server);
  ASSERT_TRUE(streams && streams->size() == 1u);
  EXPECT_EQ((*streams)[0].pid, recorder.pid());
  EXPECT_FALSE((*streams)[0].corked);
}

}  // namespace
}  // namespace tarvik
