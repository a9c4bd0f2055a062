// The mount table: its lines, the mounts of this process, and when the table is read again.

#include "platform/mount_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/tests/temporary_folder.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

TEST(MountTableTest, ReadsTheFieldsOfALine) {
  // A case without a mount is a line the parser must refuse. The expected options are those after
  // the separator: the line with "ro,nosuid" before it yields "ro,user_id=0,allow_other". Escapes
  // of three octal digits are decoded, so \040 becomes a space, while \999 and \04 stay as
  // written. A line that ends after the type is still accepted, with source and options empty.
  const struct {
    std::string_view line;
    std::optional<Mount> mount;
  } cases[]{
      {"36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 shared:2 - ext3 /dev/root rw",
       Mount{.id = 36,
             .mountPoint = "/mnt2",
             .type = "ext3",
             .root = "/mnt1",
             .source = "/dev/root",
             .options = "rw"}},
      {"22 28 0:21 / /proc rw,relatime - proc proc rw", Mount{.id = 22,
                                                              .mountPoint = "/proc",
                                                              .type = "proc",
                                                              .root = "/",
                                                              .source = "proc",
                                                              .options = "rw"}},
      {R"(40 1 0:50 /a\040b /m/a\040b\011c\012d\134e rw - tmpfs tmpfs rw)",
       Mount{.id = 40,
             .mountPoint = "/m/a b\tc\nd\\e",
             .type = "tmpfs",
             .root = "/a b",
             .source = "tmpfs",
             .options = "rw"}},
      {R"(41 1 0:50 / /m/x\999\04 rw - fuse.sshfs host: rw)", Mount{.id = 41,
                                                                    .mountPoint = R"(/m/x\999\04)",
                                                                    .type = "fuse.sshfs",
                                                                    .root = "/",
                                                                    .source = "host:",
                                                                    .options = "rw"}},
      {R"(44 1 0:44 / /mnt/as\040me ro,nosuid - fuse /mnt/a\040mac ro,user_id=0,allow_other)",
       Mount{.id = 44,
             .mountPoint = "/mnt/as me",
             .type = "fuse",
             .root = "/",
             .source = "/mnt/a mac",
             .options = "ro,user_id=0,allow_other"}},
      {"45 1 0:50 / /m rw - tmpfs",
       Mount{.id = 45, .mountPoint = "/m", .type = "tmpfs", .root = "/"}},
      {"42 1 0:50 / /m rw", std::nullopt},          // no separator
      {"43 1 0:50 / /m rw -", std::nullopt},        // no type
      {"x4 1 0:50 / /m rw - t s o", std::nullopt},  // no id
      {"", std::nullopt},
  };
  for (const auto& [line, mount] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(parseMountLine(line), mount);
  }
}

TEST(MountTableTest, FindsTheMountOfAnEntryOfThisProcess) {
  // O_PATH gives a descriptor that merely names the entry, which is enough to ask for its mount
  // and needs no right to read it.
  const UniqueFd root(::open("/", O_PATH | O_CLOEXEC));
  const auto id = mountIDOf(root.get());
  ASSERT_TRUE(id.has_value());
  MountTable table;
  const auto mount = table.mount(*id);
  ASSERT_TRUE(mount.has_value());
  EXPECT_EQ(mount->mountPoint, "/");
  // The table read in one go and the lookup by id have to agree on every field, not just on the
  // mount point.
  EXPECT_EQ(readMountTable().at(*id), *mount);
  // A table that cannot be opened reads as empty and is not reported as an error.
  EXPECT_TRUE(readMountTable("/missing/mountinfo").empty());
}

TEST(MountTableTest, ReadsTheTableAgainOnlyForAMountItDoesNotHold) {
  const testing::TemporaryFolder folder;
  const std::string file = folder.at("mountinfo");
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the table looks at it.
  std::ofstream(file) << "1 0 0:1 / / rw - ext4 /dev/a rw\n";
  MountTable table(file);
  EXPECT_EQ(table.mount(1)->mountPoint, "/");
  // An id that is missing from the file as well gives no mount, and the miss must not stop a later
  // lookup of 2 from finding it.
  EXPECT_EQ(table.mount(2), std::nullopt);

  // Opening the file again truncates it, so the old line for mount 1 is replaced. Its new mount
  // point shows which copy of the table an answer comes from.
  std::ofstream(file) << "1 0 0:1 / /moved rw - ext4 /dev/a rw\n"
                      << "2 1 0:2 / /new rw - tmpfs tmpfs rw\n";
  EXPECT_EQ(table.mount(1)->mountPoint, "/");  // held, so not read again
  EXPECT_EQ(table.mount(2)->mountPoint, "/new");
  EXPECT_EQ(table.mount(1)->mountPoint, "/moved");  // the copy read for mount 2
}

}  // namespace
}  // namespace platform
