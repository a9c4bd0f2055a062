// The UUID of a volume by each road: its block device read with libblkid (through the mount's
// source), the file system's own answer, and a by-uuid folder; and which FUSE mounts are
// followed to the folder they show.

#include "platform/volume_uuid.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/block_device_uuid.h"
#include "platform/mirror_mounts.h"
#include "platform/testing/loop_volume.h"
#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

using testing::LoopVolume;
using testing::TemporaryFolder;

constexpr std::string_view kRoadUuid = "5f1c0b2a-93d4-4e6f-8a71-0c2d3e4f5a6b";

class VolumeUuidTest : public ::testing::Test {
 protected:
  // The volume of `uuid` mounted at "mac"; skips the test when it cannot be made.
  void mountVolume(std::string_view uuid) {
    temporary.folder("contents/Users/ann");
    temporary.folder("mac");
    auto made = LoopVolume::make(temporary.at("contents"), std::string(uuid), temporary.path());
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << *why;
    volume = std::move(std::get<std::unique_ptr<LoopVolume>>(made));
    ASSERT_TRUE(volume->mountAt(temporary.at("mac")));
    mac = UniqueFd(::open(temporary.at("mac").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(mac);
  }

  Mount mountOfMac() const {
    return Mount{
        .mountPoint = temporary.at("mac"), .type = "ext4", .root = "/", .source = volume->node()};
  }

  TemporaryFolder temporary;
  std::unique_ptr<LoopVolume> volume;
  UniqueFd mac;
};

TEST_F(VolumeUuidTest, EachRoadReadsTheVolumesOwnUuid) {
  mountVolume(kRoadUuid);
  if (!volume) return;
  EXPECT_EQ(blockDeviceUuid(volume->device(), volume->node()), kRoadUuid);
  EXPECT_EQ(fileSystemUuid(mac.get()), kRoadUuid);
  EXPECT_EQ(volumeUuidOf(mac.get(), mountOfMac(), temporary.at("no-by-uuid")), kRoadUuid);
  // A by-uuid folder, where there is one, names the volume.
  temporary.folder("by-uuid");
  ASSERT_EQ(::mknod(temporary.at("by-uuid/ABCD-1234").c_str(), S_IFBLK | 0600, volume->device()),
            0);
  EXPECT_EQ(volumeUuidOf(mac.get(), mountOfMac(), temporary.at("by-uuid")), "ABCD-1234");
  // A node that is not the device asked for is not read for it.
  EXPECT_NE(blockDeviceUuid(volume->device() + 1, volume->node()), kRoadUuid);
}

TEST_F(VolumeUuidTest, AVolumeWithoutAUuidHasNone) {
  mountVolume("clear");
  if (!volume) return;
  EXPECT_EQ(blockDeviceUuid(volume->device(), volume->node()), std::nullopt);
  EXPECT_EQ(volumeUuidOf(mac.get(), mountOfMac(), temporary.at("no-by-uuid")), std::nullopt);
}

TEST(MirrorMountsTest, OnlyAFuseMountOfAFolderMadeByRootOrTheUserIsFollowed) {
  constexpr unsigned kUser = 1207;
  const struct {
    std::string_view type;
    std::string_view source;
    std::string_view options;
    bool followed;
  } cases[] = {
      {"fuse", "/mnt/mac", "ro,user_id=0,group_id=0,allow_other", true},
      {"fuse.bindfs", "/mnt/mac", "rw,user_id=1207,group_id=1207", true},
      {"fuse", "/mnt/mac", "rw,user_id=1000,group_id=1000,allow_other", false},  // another's
      {"fuse", "/mnt/mac", "rw,group_id=0", false},                              // no maker
      {"fuse", "/mnt/mac", "rw,user_id=,group_id=0", false},
      {"fuse", "/mnt/mac", "rw,user_id=0x0", false},
      {"fuse.sshfs", "ann@host:/mac", "rw,user_id=0", false},  // not a folder here
      {"fuse", "mac", "rw,user_id=0", false},
      {"ext4", "/dev/loop1", "ro", false},
      {"fuseblk", "/dev/sdb1", "rw,user_id=0", false},  // a disk of its own
  };
  for (const auto& [type, source, options, followed] : cases) {
    SCOPED_TRACE(std::string(type) + " " + std::string(source) + " " + std::string(options));
    const Mount mount{.mountPoint = "/mnt/as-me",
                      .type = std::string(type),
                      .root = "/",
                      .source = std::string(source),
                      .options = std::string(options)};
    EXPECT_EQ(isFollowedMirror(mount, kUser), followed);
  }
}

}  // namespace
}  // namespace platform
