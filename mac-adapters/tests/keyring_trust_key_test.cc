// The trust key with a Secret Service on the bus: a keyring daemon of the test's own, on a
// private bus, with a login keyring of its own that it unlocks with a password it is handed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "mac-adapters/tests/session_bus.h"
#include "mac-adapters/trust/desktop_trust_key.h"
#include "platform/secrets/secret_service.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using testing::PrivateBus;
using testing::SessionBus;

// A keyring daemon serving the Secret Service on the bus at `address`, its files under `home`;
// `unlocked` gives it a login keyring, else it has no collection to keep items in (and no one
// on the bus to ask for a password).
class TestKeyring {
 public:
  TestKeyring(const std::string& address, const std::string& home, bool unlocked) {
    int password[2];
    if (::pipe(password) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(password[0], STDIN_FILENO);
      ::close(password[1]);
      ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
      ::dup2(::open("/dev/null", O_WRONLY), STDERR_FILENO);
      ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
      ::setenv("HOME", home.c_str(), 1);
      ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
      if (unlocked)
        ::execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground", "--unlock",
                 "--components=secrets", nullptr);
      else
        ::execlp("gnome-keyring-daemon", "gnome-keyring-daemon", "--foreground",
                 "--components=secrets", nullptr);
      ::_exit(127);
    }
    ::close(password[0]);
    const char secret[] = "test";
    (void)!::write(password[1], secret, sizeof secret - 1);
    ::close(password[1]);
  }
  ~TestKeyring() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Whether the keyring on the bus answers, once it took its name (a moment after it starts).
bool answers(const TestKeyring& keyring) {
  for (int i = 0; i < 100 && keyring.started(); ++i) {
    if (platform::findSecret("probe", "probe").outcome == platform::SecretLookup::Outcome::none)
      return true;
    ::usleep(50'000);
  }
  return false;
}

// A private bus with a keyring daemon of the test's own on it, as the session's bus.
class KeyringTrustKey : public ::testing::Test {
 protected:
  // Starts the bus and the keyring (with a login keyring when `unlocked`); the reason when
  // either cannot be started.
  std::optional<std::string> serve(bool unlocked) {
    privateBus_ = std::make_unique<PrivateBus>(folder.path());
    if (!privateBus_->running()) return "no dbus-daemon to start";
    folder.folder("home");
    keyring_ = std::make_unique<TestKeyring>(privateBus_->address(), folder.at("home"), unlocked);
    bus_ = std::make_unique<SessionBus>(privateBus_->address().c_str(), folder.path());
    if (!answers(*keyring_)) return "no keyring daemon to start";
    return std::nullopt;
  }

  const TemporaryFolder folder;
  const std::string path = folder.at("data/tarvik/trust.key");

 private:
  std::unique_ptr<PrivateBus> privateBus_;
  std::unique_ptr<TestKeyring> keyring_;
  std::unique_ptr<SessionBus> bus_;
};

TEST_F(KeyringTrustKey, WithASecretServiceTheKeyGoesToTheKeyringAndNoFileIsMade) {
  if (const auto missing = serve(true)) GTEST_SKIP() << *missing;
  DesktopTrustKey first("com.example.tarvik", path);
  const auto made = first.key();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(first.place(), TrustKeyPlace{.kind = TrustKeyPlace::Kind::keyring});
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(DesktopTrustKey("com.example.tarvik", path).key(), made);
}

// A session without the keyring that keeps the key (no bus, as in a remote or bare session):
// a new key file would orphan the list sealed with the keyring's key, so there is no key, and
// the keyring's key is there again once it answers. Without the mark the file takes a new key.
TEST_F(KeyringTrustKey, ASessionWithoutTheKeyringThatKeepsTheKeyMakesNoKeyOfItsOwn) {
  if (const auto missing = serve(true)) GTEST_SKIP() << *missing;
  folder.folder("no-bus");
  DesktopTrustKey inKeyring("com.example.tarvik", path);
  const auto made = inKeyring.key();
  ASSERT_TRUE(made.has_value());
  {
    const SessionBus noBus(nullptr, folder.at("no-bus"));
    DesktopTrustKey away("com.example.tarvik", path);
    EXPECT_EQ(away.key(), std::nullopt);
    EXPECT_EQ(away.place(), (TrustKeyPlace{.kind = TrustKeyPlace::Kind::none,
                                           .path = path + ".in-keyring",
                                           .fault = TrustKeyPlace::Fault::keyringAway}));
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  EXPECT_EQ(DesktopTrustKey("com.example.tarvik", path).key(), made);

  ASSERT_TRUE(std::filesystem::remove(inKeyring.keyringMark()));
  const SessionBus noBus(nullptr, folder.at("no-bus"));
  DesktopTrustKey inFile("com.example.tarvik", path);
  const auto moved = inFile.key();
  ASSERT_TRUE(moved.has_value());
  EXPECT_NE(moved, made);
  EXPECT_EQ(inFile.place(), (TrustKeyPlace{.kind = TrustKeyPlace::Kind::file, .path = path}));
}

TEST_F(KeyringTrustKey, AKeyringThatHoldsNoKeyAndTakesNoneLeavesItToTheKeyFile) {
  if (const auto missing = serve(false)) GTEST_SKIP() << *missing;
  DesktopTrustKey first("com.example.tarvik", path);
  const auto made = first.key();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(first.place(), (TrustKeyPlace{.kind = TrustKeyPlace::Kind::file, .path = path}));
  EXPECT_EQ(DesktopTrustKey("com.example.tarvik", path).key(), made);
}

}  // namespace
}  // namespace tarvik
