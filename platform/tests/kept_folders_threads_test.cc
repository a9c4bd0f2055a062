// A folder-keeping copy shared by threads that find entries present and missing at once, as a
// scan's workers do.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/rooted_folder.h"
#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

TEST(KeptFoldersThreadsTest, ThreadsShareKeptFoldersAndTheirNames) {
  constexpr int kFolders = 6;
  constexpr int kThreads = 4;
  testing::TemporaryFolder mac;
  for (int folder = 0; folder < kFolders; ++folder)
    mac.file("d" + std::to_string(folder) + "/f", "x");
  // Fewer kept than used, so folders are let go and opened again while others read names.
  const RootedFolder keeping =
      RootedFolder::open(mac.path(), Resolution::beneath)->keepingFolders(kFolders / 2);
  std::atomic<int> wrong = 0;
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread)
    threads.emplace_back([&, thread] {
      for (int round = 0; round < 200; ++round) {
        const std::string folder = "d" + std::to_string((thread + round) % kFolders);
        if (!keeping.status(folder + "/f")) ++wrong;
        if (keeping.status(folder + "/missing") || keeping.openRegularFile(folder + "/none/f"))
          ++wrong;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace platform
