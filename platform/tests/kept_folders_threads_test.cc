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
  for (int folder = 0; folder < kFolders; ++folder) {
    mac.file("d" + std::to_string(folder) + "/f", "x");
    mac.file("d" + std::to_string(folder) + "/sub/f", "y");
  }
  for (const FolderKeeping when : {FolderKeeping::atFirstRequest, FolderKeeping::atSecondRequest}) {
    // Fewer kept than used, so folders are let go and opened again while others read names;
    // kept at the second read, the files below a kept folder are read both ways at once.
    const RootedFolder keeping = RootedFolder::open(mac.path(), Resolution::beneath)
                                     ->keepingFolders(kFolders / 2, NamesReading::onMiss, when);
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
      threads.emplace_back([&, thread] {
        for (int round = 0; round < 200; ++round) {
          const std::string folder = "d" + std::to_string((thread + round) % kFolders);
          if (!keeping.status(folder + "/f") || !keeping.openRegularFile(folder + "/sub/f"))
            ++wrong;
          if (keeping.status(folder + "/missing") || keeping.openRegularFile(folder + "/none/f"))
            ++wrong;
        }
      });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0) << static_cast<int>(when);
  }
}

}  // namespace
}  // namespace platform
