// The data folder on the host's disk: missing folders made, atomic replacement, links not
// followed, and a folder that cannot be written.

#include "Tarvik/live/host_data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/tests/temporary_folder.h"

namespace tarvik {
namespace {

using Status = DataFolder::Read::Status;

TEST(HostDataFolderTest, WriteMakesMissingFoldersAndReadsBack) {
  platform::testing::TemporaryFolder temporary;
  HostDataFolder folder(temporary.at("Library/Application Support/id"));
  EXPECT_EQ(folder.read("settings.json").status, Status::missing);
  ASSERT_TRUE(folder.write("settings.json", "{}"));
  ASSERT_TRUE(folder.write("settings.json", R"({"a":1})"));
  const DataFolder::Read read = folder.read("settings.json");
  EXPECT_EQ(read.status, Status::found);
  EXPECT_EQ(read.bytes, R"({"a":1})");
}

TEST(HostDataFolderTest, LinkInTheFilesPlaceIsNotFollowed) {
  platform::testing::TemporaryFolder temporary;
  temporary.file("elsewhere", "secret");
  temporary.link("data/settings.json", temporary.at("elsewhere"));
  HostDataFolder folder(temporary.at("data"));
  EXPECT_EQ(folder.read("settings.json").status, Status::failed);
}

// The write runs in a child that gives up root (the tests run as root, who may write
// anywhere); its exit code tells whether the write claimed success.
TEST(HostDataFolderTest, UnwritableFolderFailsTheWriteAndKeepsTheFile) {
  constexpr uid_t kNobody = 65534;
  platform::testing::TemporaryFolder temporary;
  temporary.file("data/settings.json", "old");
  ASSERT_EQ(::chmod(temporary.path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(temporary.at("data").c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    HostDataFolder folder(temporary.at("data"));
    ::_exit(folder.write("settings.json", "new") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(temporary.at("data").c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(HostDataFolder(temporary.at("data")).read("settings.json").bytes, "old");
}

}  // namespace
}  // namespace tarvik
