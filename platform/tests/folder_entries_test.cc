// Reading folders in batches: every entry is listed whichever way a folder's end is told, and
// what tells a folder below a rooted folder ends on a short batch.

#include "platform/folder_entries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <set>
#include <string>

#include "platform/folder_end.h"
#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

using testing::TemporaryFolder;

UniqueFd openFolder(const TemporaryFolder& folder) {
  return UniqueFd(::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

TEST(FolderEntriesTest, EveryEntryIsListedWhateverEndsTheReading) {
  // Names of every length up to the longest, so that batches end with little room left.
  TemporaryFolder folder;
  std::set<std::string> made;
  for (int number = 0; number < 400; ++number) {
    std::string name = std::to_string(number) + "-";
    name.resize(
        std::min<std::size_t>(255, name.size() + static_cast<std::size_t>(number) * 7 % 256), 'x');
    folder.file(name);
    made.insert(name);
  }
  for (const FolderEnd end : {FolderEnd::emptyBatch, FolderEnd::shortBatch})
    for (const std::size_t bytes :
         {std::size_t{1024}, std::size_t{3000}, std::size_t{4096}, FolderEntries::kDefaultBytes}) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(end) << " " << bytes);
      const UniqueFd opened = openFolder(folder);
      std::set<std::string> listed;
      EXPECT_TRUE(FolderEntries(bytes, end).forEach(opened.get(), [&](const FolderEntry& entry) {
        listed.emplace(entry.name);
      }));
      EXPECT_EQ(listed, made);
    }
}

bool fillsWholeBatches(const std::string& path) {
  struct statfs facts {};
  if (::statfs(path.c_str(), &facts) != 0) return false;
  for (const long type :
       {long{EXT4_SUPER_MAGIC}, long{TMPFS_MAGIC}, long{XFS_SUPER_MAGIC}, long{BTRFS_SUPER_MAGIC}})
    if (static_cast<long>(facts.f_type) == type) return true;
  return false;
}

TEST(FolderEndTest, AShortBatchEndsOnlyWhereNothingIsMountedBelow) {
  TemporaryFolder folder;
  const UniqueFd opened = openFolder(folder);
  const std::string path = folder.path();
  const Mount root{.id = 1, .mountPoint = "/", .type = "ext4"};
  const auto mounted = [&](const std::string& point) {
    return std::unordered_map<std::uint64_t, Mount>{
        {1, root}, {2, Mount{.id = 2, .mountPoint = point, .type = "fuse"}}};
  };
  // Nothing tells what lies below without a table, nor for a path that is not the host's.
  EXPECT_EQ(folderEndBelow(opened.get(), path, {}), FolderEnd::emptyBatch);
  EXPECT_EQ(folderEndBelow(opened.get(), "relative", mounted("/elsewhere")), FolderEnd::emptyBatch);
  EXPECT_EQ(folderEndBelow(opened.get(), path, mounted(path + "/Volumes/Second")),
            FolderEnd::emptyBatch);
  if (!fillsWholeBatches(path)) GTEST_SKIP() << "the test folder's file system hands out batches";
  // The folder's own mount point, a sibling that shares its name's start, and one above.
  for (const std::string& point : {path, path + "2", std::string("/elsewhere")}) {
    SCOPED_TRACE(point);
    EXPECT_EQ(folderEndBelow(opened.get(), path, mounted(point)), FolderEnd::shortBatch);
  }
}

}  // namespace
}  // namespace platform
