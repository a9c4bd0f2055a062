// The lock of a Mac user's home: one holder at a time per user, free again once the holder goes
// (also to one that waits for it), each user of one Mac locked apart, and a home that cannot be
// reached without leaving the Mac holds nothing.

#include "platform/mac_user_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using State = MacUserLock::State;

MacChoice userOf(const testing::TemporaryFolder& mac, const std::string& user) {
  mac.folder("Users/" + user);
  return {.kind = MacChoice::Kind::mounted, .folder = mac.path(), .user = user};
}

TEST(MacUserLockTest, OneHolderAtATimeAndFreeOnceItGoes) {
  testing::TemporaryFolder mac;
  std::optional<MacUserLock> first = MacUserLock::take(userOf(mac, "ann"));
  EXPECT_EQ(first->state(), State::held);
  EXPECT_EQ(MacUserLock::take(userOf(mac, "ann")).state(), State::taken);
  first.reset();
  EXPECT_EQ(MacUserLock::take(userOf(mac, "ann")).state(), State::held);
}

TEST(MacUserLockTest, TwoUsersOfOneMacAreLockedApart) {
  testing::TemporaryFolder mac;
  const MacUserLock ann = MacUserLock::take(userOf(mac, "ann"));
  const MacUserLock bob = MacUserLock::take(userOf(mac, "bob"));
  EXPECT_EQ(ann.state(), State::held);
  EXPECT_EQ(bob.state(), State::held);
}

TEST(MacUserLockTest, AWaitingTakerGetsTheLockOnceTheHolderGoes) {
  testing::TemporaryFolder mac;
  std::optional<MacUserLock> holder = MacUserLock::take(userOf(mac, "ann"));
  std::thread quitting([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    holder.reset();
  });
  const MacUserLock successor = MacUserLock::take(userOf(mac, "ann"), std::chrono::seconds(30));
  quitting.join();
  EXPECT_EQ(successor.state(), State::held);
}

TEST(MacUserLockTest, AHomeThatCannotBeReachedInsideTheMacHoldsNothing) {
  testing::TemporaryFolder mac;
  testing::TemporaryFolder elsewhere;
  mac.folder("Users");
  mac.file("Users/file", "x");
  ASSERT_EQ(::symlink(elsewhere.path().c_str(), mac.at("Users/linked").c_str()), 0);
  const MacChoice missingMac{
      .kind = MacChoice::Kind::mounted, .folder = mac.at("missing"), .user = "ann"};
  for (const MacChoice& choice :
       {missingMac,
        MacChoice{.kind = MacChoice::Kind::mounted, .folder = mac.path(), .user = "bob"},
        MacChoice{.kind = MacChoice::Kind::mounted, .folder = mac.path(), .user = "file"},
        MacChoice{.kind = MacChoice::Kind::mounted, .folder = mac.path(), .user = "linked"}}) {
    EXPECT_EQ(MacUserLock::take(choice).state(), State::unknown) << choice.user;
  }
}

}  // namespace
}  // namespace platform
