// The stable key of a folder: its UUID and path inside its file system when the UUID folder
// names its device, so a bind mount of the same folder elsewhere has the same key; else its path.

#include "platform/folder_key.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

using testing::TemporaryFolder;

std::optional<std::string> keyOf(const std::string& folder, const std::string& uuids) {
  const UniqueFd opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  MountTable mounts;
  return opened ? stableFolderKey(opened.get(), mounts, uuids) : std::nullopt;
}

TEST(FolderKeyTest, WithoutAUuidForItsDeviceAFolderIsKeyedByItsPath) {
  TemporaryFolder temporary;
  temporary.folder("mac");
  temporary.folder("uuids");
  EXPECT_EQ(keyOf(temporary.at("mac"), temporary.at("uuids")), "path " + temporary.at("mac"));
  EXPECT_EQ(keyOf(temporary.at("mac"), temporary.at("missing")), "path " + temporary.at("mac"));
}

TEST(FolderKeyTest, TheSameFolderMountedElsewhereHasTheSameUuidKey) {
  TemporaryFolder temporary;
  temporary.folder("mac/Users");
  temporary.folder("elsewhere");
  temporary.folder("uuids");
  struct stat mac {};
  ASSERT_EQ(::stat(temporary.at("mac").c_str(), &mac), 0);
  // The UUID folder's entry for the device that holds the folder, as udev makes it.
  if (::mknod(temporary.at("uuids/0a1b-2c3d").c_str(), S_IFBLK | 0600, mac.st_dev) != 0 ||
      ::mount(temporary.at("mac").c_str(), temporary.at("elsewhere").c_str(), nullptr, MS_BIND,
              nullptr) != 0)
    GTEST_SKIP() << "needs root to make a device node and a bind mount";
  const auto here = keyOf(temporary.at("mac"), temporary.at("uuids"));
  const auto there = keyOf(temporary.at("elsewhere"), temporary.at("uuids"));
  const auto inside = keyOf(temporary.at("elsewhere/Users"), temporary.at("uuids"));
  ::umount(temporary.at("elsewhere").c_str());
  ASSERT_TRUE(here);
  EXPECT_TRUE(here->starts_with("uuid 0a1b-2c3d /")) << *here;
  EXPECT_TRUE(here->ends_with("/mac")) << *here;
  EXPECT_EQ(there, here);
  EXPECT_EQ(inside, *here + "/Users");
}

}  // namespace
}  // namespace platform
