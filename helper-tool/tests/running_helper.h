#ifndef TARVIK_HELPER_TOOL_TESTS_RUNNING_HELPER_H_
#define TARVIK_HELPER_TOOL_TESTS_RUNNING_HELPER_H_

// The test helper program started directly, as root, for one test Mac: its configuration names
// the test Mac and the test client program as the application.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/process_runner.h"
#include "helper-tool/tests/helper_test_mac.h"
#include "platform/helper_registration/helper_config.h"

namespace tarvik::helper::testing {

// Writes the helper's configuration for `mac` beside it, with `mode`; its host path.
inline std::string writeConfig(const TestMac& mac, mode_t mode = 0644) {
  const std::string path = mac.outside() + "/helper.json";
  const platform::HelperConfig config{
      .mac = mac.folder(), .app = TARVIK_HELPER_TEST_CLIENT, .users = {}};
  std::ofstream(path) << base::compactJson(base::toJson(config));
  ::chmod(path.c_str(), mode);
  return path;
}

// Runs the test helper with `arguments`, standard error into a file; exits as a run would.
class RunningHelper {
 public:
  RunningHelper(const TestMac& mac, const std::string& config, double readLimit = 5.0)
      : socket_(mac.outside() + "/run/helper.socket"), errors_(mac.outside() + "/errors") {
    std::vector<std::string> texts{TARVIK_HELPER_TEST_PROGRAM, config, socket_,
                                   std::to_string(readLimit)};
    std::vector<char*> arguments;
    for (std::string& text : texts) arguments.push_back(text.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    EXPECT_EQ(::posix_spawn(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RunningHelper() {
    if (pid_ > 0 && !status_) stop();
  }

  // Waits until the helper listens; false when it ended first.
  bool awaitListening() {
    for (int i = 0; i < 1000; ++i) {
      struct stat status {};
      if (::lstat(socket_.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return true;
      if (ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Ends the helper with SIGTERM; its exit status.
  int stop() {
    ::kill(pid_, SIGTERM);
    return wait();
  }
  int wait() {
    if (!status_) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return *status_;
  }
  bool ended() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }

  const std::string& socket() const { return socket_; }
  std::string errors() const {
    std::ifstream in(errors_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs the test client (the configured application) with one request.
  base::ProcessResult client(std::string_view mode, std::string_view request) const {
    return base::runProcess({.executable = TARVIK_HELPER_TEST_CLIENT,
                             .arguments = {socket_, std::string(mode), std::string(request)},
                             .limit = 20.0});
  }

 private:
  std::string socket_;
  std::string errors_;
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace tarvik::helper::testing

#endif  // TARVIK_HELPER_TOOL_TESTS_RUNNING_HELPER_H_
