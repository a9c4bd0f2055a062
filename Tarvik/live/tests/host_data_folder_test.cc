// The data folder on the host's disk: missing folders made, atomic replacement, links not
// followed (in the file's place, nor above the data folder inside the Mac), a folder that
// cannot be written, and the model's activity log over it.

#include "Tarvik/live/host_data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "platform/tests/temporary_folder.h"
#include "testing/scoped_env.h"

namespace tarvik {
namespace {

using Status = DataFolder::Read::Status;
using Kind = platform::MacChoice::Kind;

// Used by asNobody as the user id and as the group id alike.
constexpr uid_t kNobody = 65534;

// Runs `work` in a child that gives up root (the tests run as root, who may write anywhere);
// the child's exit code is what `work` answers.
int asNobody(const std::function<int()>& work) {
  // The child gets a copy of the parent's memory, so `work` can use the test's locals by
  // reference, but nothing it changes there comes back: only the exit code does, and of that only
  // the low eight bits (0 to 255).
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The group goes first, since a process that has given up root by setuid may no longer change
    // its group. Started without root, the child keeps its own user. Leaving by _exit skips the
    // destructors of the test's objects, so the child does not remove the temporary folder the
    // parent still uses.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    ::_exit(work());
  }
  int status = 0;
  // -1 lies outside the exit codes, so a child killed by a signal is never taken for an answer of
  // `work`.
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string readText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

HostDataFolder outsideAnyMac(const std::string& folder) {
  return HostDataFolder::open(folder, std::nullopt).value();
}

TEST(HostDataFolderTest, WriteMakesMissingFoldersAndReadsBack) {
  platform::testing::TemporaryFolder temporary;
  HostDataFolder folder = outsideAnyMac(temporary.at("Library/Application Support/id"));
  // A file that is not there yet is told apart from one that cannot be read, which the link test
  // below expects as `failed`.
  EXPECT_EQ(folder.read("settings.json").status, Status::missing);
  ASSERT_TRUE(folder.write("settings.json", "{}"));
  // The second write meets an existing file, so it covers replacement where the first covers
  // creation.
  ASSERT_TRUE(folder.write("settings.json", R"({"a":1})"));
  const DataFolder::Read read = folder.read("settings.json");
  EXPECT_EQ(read.status, Status::found);
  EXPECT_EQ(read.bytes, R"({"a":1})");
  // The whole mode is compared: a single bit for group or others fails this, as does a missing
  // owner bit.
  EXPECT_EQ(std::filesystem::status(temporary.at("Library/Application Support/id")).permissions(),
            std::filesystem::perms::owner_all);
}

TEST(HostDataFolderTest, LinkInTheFilesPlaceIsNotFollowed) {
  platform::testing::TemporaryFolder temporary;
  temporary.file("elsewhere", "secret");
  temporary.link("data/settings.json", temporary.at("elsewhere"));
  HostDataFolder folder = outsideAnyMac(temporary.at("data"));
  EXPECT_EQ(folder.read("settings.json").status, Status::failed);
  // A write replaces the link itself and never writes through it.
  ASSERT_TRUE(folder.write("settings.json", "new"));
  EXPECT_EQ(readText(temporary.at("elsewhere")), "secret");
  // Reading through the link failed above, so finding "new" here shows that a plain file now has
  // the name.
  EXPECT_EQ(folder.read("settings.json").bytes, "new");
}

TEST(HostDataFolderTest, ALinkAboveTheDataFolderNeverLeadsOutOfTheMac) {
  for (const Kind kind : {Kind::demo, Kind::mounted}) {
    platform::testing::TemporaryFolder temporary;
    // Makes the user's home a real folder, so the link at Library is the only one on the way.
    temporary.file("mac/Users/fixture/.keep", "");
    temporary.file("elsewhere/settings.json", "theirs");
    temporary.link("mac/Users/fixture/Library", temporary.at("elsewhere"));
    const platform::MacChoice mac{.kind = kind, .folder = temporary.at("mac"), .user = "fixture"};
    HostDataFolder folder =
        HostDataFolder::open(temporary.at("mac/Users/fixture/Library/Application Support/id"), mac)
            .value();
    // Only the content is ruled out: the read may end as missing or as failed, since either keeps
    // the outside file unread.
    EXPECT_NE(folder.read("settings.json").bytes, "theirs");
    // The result is left unchecked, as the test holds whether or not the write succeeds; what
    // counts is that nothing appears outside.
    folder.write("settings.json", "ours");
    EXPECT_FALSE(std::filesystem::exists(temporary.at("elsewhere/Application Support")));
    EXPECT_EQ(readText(temporary.at("elsewhere/settings.json")), "theirs");
  }
}

TEST(HostDataFolderTest, AFolderInsideTheMacIsReachedThroughIt) {
  platform::testing::TemporaryFolder temporary;
  temporary.file("mac/Users/fixture/.keep", "");
  const platform::MacChoice mac{
      .kind = Kind::demo, .folder = temporary.at("mac"), .user = "fixture"};
  HostDataFolder folder =
      HostDataFolder::open(temporary.at("mac/Users/fixture/Library/Application Support/id"), mac)
          .value();
  ASSERT_TRUE(folder.write("log.json", "[]"));
  EXPECT_EQ(readText(temporary.at("mac/Users/fixture/Library/Application Support/id/log.json")),
            "[]");
}

TEST(HostDataFolderTest, UnwritableFolderFailsTheWriteAndKeepsTheFile) {
  platform::testing::TemporaryFolder temporary;
  temporary.file("data/settings.json", "old");
  // The child running as nobody must be able to pass through the temporary folder, or it would
  // fail there and not at the data folder.
  ASSERT_EQ(::chmod(temporary.path().c_str(), 0755), 0);
  // Mode 0555 still lets the folder be opened and listed, while no file can be made or renamed in
  // it.
  ASSERT_EQ(::chmod(temporary.at("data").c_str(), 0555), 0);
  const int claimed = asNobody([&] {
    HostDataFolder folder = outsideAnyMac(temporary.at("data"));
    return folder.write("settings.json", "new") ? 1 : 0;
  });
  ::chmod(temporary.at("data").c_str(), 0755);
  // Only 0 passes: 1 means the write claimed success, 100 that root could not be given up, -1 that
  // the child did not end normally.
  EXPECT_EQ(claimed, 0);
  EXPECT_EQ(outsideAnyMac(temporary.at("data")).read("settings.json").bytes, "old");
}

TEST(HostDataFolderTest, TheUseLogGoesToTheComputersStateFolder) {
  platform::testing::TemporaryFolder temporary;
  temporary.file("mac/Users/fixture/.keep", "");
  const platform::MacChoice mac{
      .kind = Kind::demo, .folder = temporary.at("mac"), .user = "fixture"};
  // The variable is set only inside this lambda, so the writes below go to the right place only if
  // liveModelFolders settled the folder when it was called.
  const auto folders = [&] {
    const testing::ScopedEnv state("XDG_STATE_HOME", temporary.at("state"));
    return liveModelFolders(
        StateFolder::open(temporary.at("mac/Users/fixture/Library/Application Support/id"), mac)
            .value(),
        mac);
  }();
  ASSERT_TRUE(std::holds_alternative<ModelFolders>(folders));
  ASSERT_TRUE(std::get<ModelFolders>(folders).computer->write("use-log.json", "{}"));
  ASSERT_TRUE(std::get<ModelFolders>(folders).app->write("log.json", "[]"));
  EXPECT_EQ(readText(temporary.at("state/tarvik/use-log.json")), "{}");
  EXPECT_EQ(readText(temporary.at("mac/Users/fixture/Library/Application Support/id/log.json")),
            "[]");
}

class ActivityLogOnDiskTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  std::shared_ptr<TarvikModel> modelIn(const std::string& folder) {
    // One folder serves as both `app` and `computer`, so all the model's files land together.
    auto data = std::make_shared<HostDataFolder>(outsideAnyMac(folder));
    return TarvikModel::make(testing::testContext(), testing::recordingSources(now), {},
                             system.calls(), loop, workers, {.app = data, .computer = data});
  }

  platform::testing::TemporaryFolder temporary;
};

TEST_F(ActivityLogOnDiskTest, AMissingNestedFolderIsMade) {
  const auto model = modelIn(temporary.at("a/b/c"));
  model->appendLog(LogEntry::Kind::held, "x", 1);
  // Checked without running the loop, so the line must reach the disk within appendLog itself.
  EXPECT_TRUE(std::filesystem::is_regular_file(temporary.at("a/b/c/log.json")));
}

TEST_F(ActivityLogOnDiskTest, AnUnwritableFolderKeepsTheLineInMemory) {
  ASSERT_EQ(::chmod(temporary.path().c_str(), 0755), 0);
  // The file brings the data folder into being while it can still be written.
  temporary.file("data/.keep", "");
  ASSERT_EQ(::chmod(temporary.at("data").c_str(), 0555), 0);
  // The model lives in the child's memory, so the count is taken there and sent back as 0 for
  // exactly one line.
  const int kept = asNobody([&] {
    const auto model = modelIn(temporary.at("data"));
    model->appendLog(LogEntry::Kind::held, "x", 1);
    return model->log->size() == 1 ? 0 : 1;
  });
  ::chmod(temporary.at("data").c_str(), 0755);
  EXPECT_EQ(kept, 0);
  EXPECT_FALSE(std::filesystem::exists(temporary.at("data/log.json")));
}

}  // namespace
}  // namespace tarvik
