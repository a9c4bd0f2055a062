// The lock of a Mac folder: one holder at a time, free again once the holder goes (also to one
// that waits for it), and a folder that cannot be opened holds nothing.

#include "platform/mac_folder_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using State = MacFolderLock::State;

TEST(MacFolderLockTest, OneHolderAtATimeAndFreeOnceItGoes) {
  testing::TemporaryFolder temporary;
  std::optional<MacFolderLock> first = MacFolderLock::take(temporary.path());
  EXPECT_EQ(first->state(), State::held);
  EXPECT_EQ(MacFolderLock::take(temporary.path()).state(), State::taken);
  first.reset();
  EXPECT_EQ(MacFolderLock::take(temporary.path()).state(), State::held);
}

TEST(MacFolderLockTest, AWaitingTakerGetsTheLockOnceTheHolderGoes) {
  testing::TemporaryFolder temporary;
  std::optional<MacFolderLock> holder = MacFolderLock::take(temporary.path());
  std::thread quitting([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    holder.reset();
  });
  const MacFolderLock successor = MacFolderLock::take(temporary.path(), std::chrono::seconds(30));
  quitting.join();
  EXPECT_EQ(successor.state(), State::held);
}

TEST(MacFolderLockTest, AFolderThatCannotBeOpenedHoldsNothing) {
  testing::TemporaryFolder temporary;
  EXPECT_EQ(MacFolderLock::take(temporary.at("missing")).state(), State::unknown);
  temporary.file("file", "x");
  EXPECT_EQ(MacFolderLock::take(temporary.at("file")).state(), State::unknown);
}

}  // namespace
}  // namespace platform
