/*
 * Checks where DesktopTrustKey keeps its 32-byte key when no secret service answers: in a file
 * whose path the test picks. The tests set up a SessionBus before they build the key object, then
 * call key() and compare place() with what came of it. A file that is not there yet gets made,
 * with its folders, and a later object on the same path reads the same bytes back. A file that is
 * unfit, or a folder that cannot be made, gives no key and a fault that says why.
 */
#include "mac-adapters/trust/desktop_trust_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "mac-adapters/tests/session_bus.h"
#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using platform::testing::TemporaryFolder;
using testing::PrivateBus;
using testing::SessionBus;

TEST(DesktopTrustKey, WithoutAKeyringAFileOfTheUsersOwnKeepsTheKeyAcrossRestarts) {
  const TemporaryFolder folder;
  const SessionBus bus(nullptr, folder.path());
  const std::string path = folder.at("data/tarvik/trust.key");

  // The test makes neither data nor data/tarvik, so key() has to make both folders on its way to
  // the file.
  DesktopTrustKey first("com.example.tarvik", path);
  const auto made = first.key();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(first.place(), (TrustKeyPlace{.kind = TrustKeyPlace::Kind::file, .path = path}));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask 07777 takes in the setuid, setgid and sticky bits, so equality with 0600 rules out
  // any bit beyond the owner's read and write.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_size, 32);

  // A second object on the same path stands for a restart: if it made a key of its own instead of
  // reading the file, the two values would differ.
  DesktopTrustKey again("com.example.tarvik", path);
  EXPECT_EQ(again.key(), made);
  EXPECT_EQ(again.place().kind, TrustKeyPlace::Kind::file);
}

TEST(DesktopTrustKey, AnUnfitKeyFileIsNeitherUsedNorReplaced) {
  const TemporaryFolder folder;
  const SessionBus bus(nullptr, folder.path());
  folder.file("good.key", std::string(32, 'k'));
  folder.folder("folder.key");
  folder.file("short.key", std::string(16, 's'));
  folder.file("long.key", std::string(33, 'l'));
  // The target has a fitting size, so being a link is what must rule this one out.
  folder.link("link.key", folder.at("good.key"));
  folder.file("theirs.key", std::string(32, 't'));
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    // Giving a file to another user takes root, so the loop below skips the owner case for anyone
    // else.
    ASSERT_EQ(::chown(folder.at("theirs.key").c_str(), 65534, 65534), 0);
  }
  const struct {
    const char* name;
    TrustKeyPlace::Fault fault;
  } cases[] = {{"folder.key", TrustKeyPlace::Fault::fileUnreadable},
               {"short.key", TrustKeyPlace::Fault::fileSize},
               {"long.key", TrustKeyPlace::Fault::fileSize},
               {"link.key", TrustKeyPlace::Fault::fileLink},
               {"theirs.key", TrustKeyPlace::Fault::fileOwner}};
  for (const auto& unfit : cases) {
    if (unfit.fault == TrustKeyPlace::Fault::fileOwner && !asRoot) continue;
    SCOPED_TRACE(unfit.name);
    const std::string path = folder.at(unfit.name);
    // Contents alone would not show a rewrite with the same bytes; the modification time does.
    const std::filesystem::file_time_type before = std::filesystem::last_write_time(path);
    DesktopTrustKey key("com.example.tarvik", path);
    EXPECT_EQ(key.key(), std::nullopt);
    EXPECT_EQ(
        key.place(),
        (TrustKeyPlace{.kind = TrustKeyPlace::Kind::none, .path = path, .fault = unfit.fault}));
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
  }
  EXPECT_EQ(folder.contents("short.key"), std::string(16, 's'));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.at("link.key")));
}

TEST(DesktopTrustKey, NoKeyFileWhereItsFolderCannotBeMade) {
  const TemporaryFolder folder;
  const SessionBus bus(nullptr, folder.path());
  // A regular file stands where the folder should go, which stops even root, as taking away
  // permissions would not.
  folder.file("plain");
  DesktopTrustKey key("com.example.tarvik", folder.at("plain/trust.key"));
  EXPECT_EQ(key.key(), std::nullopt);
  EXPECT_EQ(key.place().fault, TrustKeyPlace::Fault::fileUnwritable);
}

// Last in this file: the bus connection it opens stays with the process.
TEST(DesktopTrustKey, ABusWithoutASecretServiceKeepsTheKeyInTheFile) {
  const TemporaryFolder folder;
  const PrivateBus privateBus(folder.path());
  if (!privateBus.running()) GTEST_SKIP() << "no dbus-daemon to start";
  const SessionBus bus(privateBus.address().c_str(), folder.path());
  const std::string path = folder.at("data/tarvik/trust.key");
  DesktopTrustKey key("com.example.tarvik", path);
  const auto made = key.key();
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(key.place().kind, TrustKeyPlace::Kind::file);
  EXPECT_EQ(DesktopTrustKey("com.example.tarvik", path).key(), made);
}

}  // namespace
}  // namespace tarvik
