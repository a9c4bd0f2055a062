#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "mac-adapters/trust/live_trust_key.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(KeyFile, MakesTheFileOwnerOnlyWithExactlyTheKeyAndReadsItBack) {
  const TemporaryFolder folder;
  const std::string path = folder.at("data/app/trust.key");

  const auto made = LiveTrustKey::file(path);
  ASSERT_TRUE(made.has_value());
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(base::bytesOf(contentsOf(path)),
            base::Bytes(made->bytes().begin(), made->bytes().end()));

  EXPECT_EQ(LiveTrustKey::file(path), made);
  // Only the key file is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.at("data/app")), {}), 1);
}

TEST(KeyFile, ReplacesAFileOfAnotherLength) {
  const TemporaryFolder folder;
  for (const std::size_t length : {31, 33}) {
    const std::string path = folder.at("trust-" + std::to_string(length) + ".key");
    folder.file("trust-" + std::to_string(length) + ".key", std::string(length, 'k'));
    const auto key = LiveTrustKey::file(path);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(contentsOf(path).size(), 32u);
    EXPECT_EQ(LiveTrustKey::file(path), key);
  }
}

TEST(KeyFile, GivesNoKeyWhenItsFolderCannotBeMade) {
  const TemporaryFolder folder;
  folder.file("plain", "a file where a folder should be");
  EXPECT_EQ(LiveTrustKey::file(folder.at("plain/app/trust.key")), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder.at("plain/app")));
}

// Sets the session's bus variables for one test and puts them back afterwards.
class SessionBus {
 public:
  SessionBus(const char* address, const std::string& runtime)
      : address_(saved("DBUS_SESSION_BUS_ADDRESS")), runtime_(saved("XDG_RUNTIME_DIR")) {
    set("DBUS_SESSION_BUS_ADDRESS", address ? std::optional<std::string>(address) : std::nullopt);
    set("XDG_RUNTIME_DIR", runtime);
  }
  ~SessionBus() {
    set("DBUS_SESSION_BUS_ADDRESS", address_);
    set("XDG_RUNTIME_DIR", runtime_);
  }

 private:
  static std::optional<std::string> saved(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }
  static void set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  std::optional<std::string> address_;
  std::optional<std::string> runtime_;
};

TEST(Keyring, WithoutASessionBusThereIsNoKey) {
  const TemporaryFolder runtime;
  const SessionBus bus(nullptr, runtime.path());
  EXPECT_EQ(LiveTrustKey::keychain("com.example.tarvik"), std::nullopt);
}

TEST(Keyring, ABusThatCannotBeReachedGivesNoKey) {
  const TemporaryFolder runtime;
  const std::string address = "unix:path=" + runtime.at("no-bus");
  const SessionBus bus(address.c_str(), runtime.path());
  EXPECT_EQ(LiveTrustKey::keychain("com.example.tarvik"), std::nullopt);
}

// A message bus of the test's own, on which no service can be started.
class PrivateBus {
 public:
  explicit PrivateBus(const TemporaryFolder& folder) : socket_(folder.at("bus")) {
    const std::string config = folder.at("bus.conf");
    std::ofstream(config) << "<busconfig><type>session</type><listen>unix:path=" << socket_
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                             "<allow own=\"*\"/></policy>"
                             "</busconfig>";
    const std::string option = "--config-file=" + config;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
      ::execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", option.c_str(), nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 500 && !std::filesystem::exists(socket_); ++i) ::usleep(10'000);
  }
  ~PrivateBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  bool running() const { return pid_ > 0 && std::filesystem::exists(socket_); }
  std::string address() const { return "unix:path=" + socket_; }

 private:
  std::string socket_;
  pid_t pid_ = -1;
};

// Last in this file: the bus connection it opens stays with the process.
TEST(Keyring, ABusWithoutASecretServiceGivesNoKey) {
  const TemporaryFolder folder;
  const PrivateBus privateBus(folder);
  if (!privateBus.running()) GTEST_SKIP() << "no dbus-daemon to start";
  const SessionBus bus(privateBus.address().c_str(), folder.path());
  EXPECT_EQ(LiveTrustKey::keychain("com.example.tarvik"), std::nullopt);
}

}  // namespace
}  // namespace tarvik
