// The stable key of a folder: its UUID and path inside its file system when the UUID is known
// (a by-uuid folder, the block device, the file system itself), so the same volume mounted
// again, a bind mount of it or a mirror mount of it elsewhere has the same key; else its path.

#include "platform/folder_key.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/testing/loop_volume.h"
#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

using testing::LoopVolume;
using testing::TemporaryFolder;

// Given to the volumes when they are made and expected again in their keys.
constexpr std::string_view kUuid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";

// Every call opens the folder afresh and uses a new MountTable, so no mounts are carried over from
// an earlier call. A folder that cannot be opened gives nullopt, which equals no expected key.
std::optional<std::string> keyOf(const std::string& folder, const std::string& uuids) {
  const UniqueFd opened(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  MountTable mounts;
  return opened ? stableFolderKey(opened.get(), mounts, uuids) : std::nullopt;
}

// A volume of `uuid` whose contents are laid out in "contents"; the reason when it cannot be.
std::variant<std::unique_ptr<LoopVolume>, std::string> volumeOf(const TemporaryFolder& temporary,
                                                                std::string_view uuid) {
  // The nested folders give the tests paths below the volume's root, such as "Users/ann", to find
  // again in the keys.
  temporary.folder("contents/Users/ann");
  return LoopVolume::make(temporary.at("contents"), std::string(uuid), temporary.path());
}

TEST(FolderKeyTest, WithoutAUuidForItsDeviceAFolderIsKeyedByItsPath) {
  TemporaryFolder temporary;
  // "clear" stands in the UUID's place, and the volume then has to be keyed by path.
  auto made = volumeOf(temporary, "clear");
  if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << *why;
  LoopVolume& volume = *std::get<std::unique_ptr<LoopVolume>>(made);
  temporary.folder("mac");
  temporary.folder("uuids");
  ASSERT_TRUE(volume.mountAt(temporary.at("mac")));
  // The UUID folder exists here but is empty, while the next check names one that does not exist;
  // both must fall back to the path.
  EXPECT_EQ(keyOf(temporary.at("mac"), temporary.at("uuids")), "path " + temporary.at("mac"));
  EXPECT_EQ(keyOf(temporary.at("mac/Users"), temporary.at("missing")),
            "path " + temporary.at("mac/Users"));
}

TEST(FolderKeyTest, AVolumeMountedTwiceAndBoundHasOneKeyWithoutAUuidFolder) {
  TemporaryFolder temporary;
  auto made = volumeOf(temporary, kUuid);
  if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << *why;
  LoopVolume& volume = *std::get<std::unique_ptr<LoopVolume>>(made);
  for (const char* place : {"first", "second", "bound"}) temporary.folder(place);
  ASSERT_TRUE(volume.mountAt(temporary.at("first")));
  ASSERT_TRUE(volume.mountAt(temporary.at("second")));
  ASSERT_TRUE(volume.bindAt(temporary.at("first/Users"), temporary.at("bound")));
  // This folder is never made, so the UUID has to be found without it, from the device or the file
  // system.
  const std::string uuids = temporary.at("no-uuid-folder");
  // The key ends in the path inside the volume, so its root is "/" and a deeper folder only adds
  // to it: "second/Users/ann" gives "/Users/ann".
  const std::string key = "uuid " + std::string(kUuid) + " /";
  EXPECT_EQ(keyOf(temporary.at("first"), uuids), key);
  EXPECT_EQ(keyOf(temporary.at("second"), uuids), key);
  EXPECT_EQ(keyOf(temporary.at("second/Users/ann"), uuids), key + "Users/ann");
  // The bind mount shows "first/Users", so its own root is "/Users" inside the volume and not "/".
  EXPECT_EQ(keyOf(temporary.at("bound"), uuids), key + "Users");
}

TEST(FolderKeyTest, AMirrorOfAVolumeHasTheKeyOfTheFolderItShows) {
  TemporaryFolder temporary;
  auto made = volumeOf(temporary, kUuid);
  if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << *why;
  LoopVolume& volume = *std::get<std::unique_ptr<LoopVolume>>(made);
  for (const char* place : {"mac", "bound", "mirror", "mirror-of-bound", "mirror-of-mirror"})
    temporary.folder(place);
  ASSERT_TRUE(volume.mountAt(temporary.at("mac")));
  ASSERT_TRUE(volume.bindAt(temporary.at("mac/Users"), temporary.at("bound")));
  // Only the first mirror may skip the test. Once it has worked, mirrors are known to be possible
  // here, and the later ones must succeed.
  if (!volume.mirrorAt(temporary.at("mac"), temporary.at("mirror")))
    GTEST_SKIP() << "needs bindfs and /dev/fuse";
  ASSERT_TRUE(volume.mirrorAt(temporary.at("bound"), temporary.at("mirror-of-bound")));
  ASSERT_TRUE(volume.mirrorAt(temporary.at("mirror"), temporary.at("mirror-of-mirror")));
  const std::string uuids = temporary.at("no-uuid-folder");
  const std::string key = "uuid " + std::string(kUuid) + " /";
  EXPECT_EQ(keyOf(temporary.at("mirror"), uuids), key);
  EXPECT_EQ(keyOf(temporary.at("mirror/Users/ann"), uuids), key + "Users/ann");
  // The path is followed back through both layers: "mirror-of-bound/ann" shows "bound/ann", which
  // is "Users/ann" in the volume.
  EXPECT_EQ(keyOf(temporary.at("mirror-of-bound/ann"), uuids), key + "Users/ann");
  // A mirror of a mirror has to be followed twice to reach the volume.
  EXPECT_EQ(keyOf(temporary.at("mirror-of-mirror/Users"), uuids), key + "Users");
}

TEST(FolderKeyTest, TheSameFolderMountedElsewhereHasTheSameUuidKey) {
  TemporaryFolder temporary;
  temporary.folder("mac/Users");
  temporary.folder("elsewhere");
  temporary.folder("uuids");
  struct stat mac {};
  // The device number of this folder goes into the node made below, which ties the UUID to the
  // file system that holds the folder.
  ASSERT_EQ(::stat(temporary.at("mac").c_str(), &mac), 0);
  // The UUID folder's entry for the device that holds the folder, as udev makes it.
  if (::mknod(temporary.at("uuids/0a1b-2c3d").c_str(), S_IFBLK | 0600, mac.st_dev) != 0 ||
      ::mount(temporary.at("mac").c_str(), temporary.at("elsewhere").c_str(), nullptr, MS_BIND,
              nullptr) != 0)
    GTEST_SKIP() << "needs root to make a device node and a bind mount";
  // All three keys are taken while the bind mount is up and checked only after it is gone, so a
  // failed assertion cannot leave it mounted.
  const auto here = keyOf(temporary.at("mac"), temporary.at("uuids"));
  const auto there = keyOf(temporary.at("elsewhere"), temporary.at("uuids"));
  const auto inside = keyOf(temporary.at("elsewhere/Users"), temporary.at("uuids"));
  ::umount(temporary.at("elsewhere").c_str());
  ASSERT_TRUE(here);
  // Where the temporary folder lies inside its file system depends on the host, so only the start
  // and the end of the key are compared.
  EXPECT_TRUE(here->starts_with("uuid 0a1b-2c3d /")) << *here;
  EXPECT_TRUE(here->ends_with("/mac")) << *here;
  EXPECT_EQ(there, here);
  // "elsewhere" shows "mac", so the folder below it must be keyed as "mac/Users", with no trace of
  // the mount point's name.
  EXPECT_EQ(inside, *here + "/Users");
}

}  // namespace
}  // namespace platform
