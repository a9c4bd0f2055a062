/*
 * Checks the two places a trust key can come from: a file of its own and the session's key ring.
 * The file tests work in a temporary folder and ask twice, so that a stored key is told from a
 * newly made one. The key ring tests cover the ways to get no key, from a missing bus address to a
 * bus that has no secret service. They steer the lookup through environment variables of the whole
 * process, so each SessionBus must stay alive until the question is answered.
 */
#include <dlfcn.h>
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

#include "mac-adapters/tests/session_bus.h"
#include "mac-adapters/trust/live_trust_key.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using testing::PrivateBus;
using testing::SessionBus;

// Gives the raw bytes with no whitespace skipped; a file that cannot be opened reads as an empty
// string.
std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The folders data and app do not exist beforehand, so making the key has to make them too.
TEST(KeyFile, MakesTheFileOwnerOnlyWithExactlyTheKeyAndReadsItBack) {
  const TemporaryFolder folder;
  const std::string path = folder.at("data/app/trust.key");

  const auto made = LiveTrustKey::file(path);
  ASSERT_TRUE(made.has_value());
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type and keeps the permission, set-id and sticky bits, so 0600 also
  // rules out the latter.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(base::bytesOf(contentsOf(path)),
            base::Bytes(made->bytes().begin(), made->bytes().end()));

  EXPECT_EQ(LiveTrustKey::file(path), made);
  // Only the key file is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.at("data/app")), {}), 1);
}

// One byte short of and one byte past the 32 of a key: both files are replaced by a new key, which
// the second call then finds and keeps.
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

// A regular file stands where a parent folder is needed. This fails for root as well, which a
// folder closed by its mode would not.
TEST(KeyFile, GivesNoKeyWhenItsFolderCannotBeMade) {
  const TemporaryFolder folder;
  folder.file("plain", "a file where a folder should be");
  EXPECT_EQ(LiveTrustKey::file(folder.at("plain/app/trust.key")), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(folder.at("plain/app")));
}

// The null address unsets the variable, and the empty runtime folder offers no socket at the usual
// fallback place either.
TEST(Keyring, WithoutASessionBusThereIsNoKey) {
  const TemporaryFolder runtime;
  const SessionBus bus(nullptr, runtime.path());
  EXPECT_EQ(LiveTrustKey::keychain("com.example.tarvik"), std::nullopt);
}

// The address is well formed, but no socket exists at its path, so it is the connecting that
// fails.
TEST(Keyring, ABusThatCannotBeReachedGivesNoKey) {
  const TemporaryFolder runtime;
  const std::string address = "unix:path=" + runtime.at("no-bus");
  const SessionBus bus(address.c_str(), runtime.path());
  EXPECT_EQ(LiveTrustKey::keychain("com.example.tarvik"), std::nullopt);
}

bool loaded(const char* library) { return ::dlopen(library, RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// A start loads neither library: the first question to the key ring does.
TEST(Keyring, ItsLibrariesAreLoadedByTheFirstQuestionNotAtStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child is a fresh start of this program
  // Needs a process of its own, since earlier tests here may already have loaded the libraries.
  // Neither may be there before the question and both must be there after it, even though the
  // question finds no key.
  EXPECT_EXIT(
      {
        const bool atStart = loaded("libsecret-1.so.0") || loaded("libgio-2.0.so.0");
        const TemporaryFolder runtime;
        const std::string address = "unix:path=" + runtime.at("no-bus");
        const SessionBus bus(address.c_str(), runtime.path());
        const bool noKey = !LiveTrustKey::keychain("com.example.tarvik").has_value();
        std::exit(!atStart && noKey && loaded("libsecret-1.so.0") && loaded("libgio-2.0.so.0") ? 0
                                                                                               : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Last in this file: the bus connection it opens stays with the process.
TEST(Keyring, ABusWithoutASecretServiceGivesNoKey) {
  const TemporaryFolder folder;
  const PrivateBus privateBus(folder.path());
  // A machine without dbus-daemon skips the test, as there is no bus to ask.
  if (!privateBus.running()) GTEST_SKIP() << "no dbus-daemon to start";
  const SessionBus bus(privateBus.address().c_str(), folder.path());
  EXPECT_EQ(LiveTrustKey::keychain("com.example.tarvik"), std::nullopt);
}

}  // namespace
}  // namespace tarvik
