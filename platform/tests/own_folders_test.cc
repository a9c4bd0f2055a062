// The walk down folders that must be the user's own: made where missing, stopped at a link, a
// file or another user's folder, which it names.

#include "platform/own_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

using Kind = OwnFolderProblem::Kind;

TEST(OwnFoldersTest, MissingFoldersAreMadeTheUsersOwnAndTheBaseWithThem) {
  testing::TemporaryFolder temporary;
  // With the last argument false the walk only looks. A missing folder is then no problem, just a
  // walk that is not whole, and not even the base may be made.
  const OwnFolderReach looked = reachOwnFolder(temporary.at("home/data"), "tarvik/macs", false);
  EXPECT_FALSE(looked.whole);
  EXPECT_EQ(looked.problem, std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(temporary.at("home")));
  const OwnFolderReach made = reachOwnFolder(temporary.at("home/data"), "tarvik/macs", true);
  EXPECT_TRUE(made.whole);
  EXPECT_EQ(made.problem, std::nullopt);
  EXPECT_EQ(made.path, temporary.at("home/data/tarvik/macs"));
  struct stat status {};
  ASSERT_EQ(::fstat(made.folder.get(), &status), 0);
  // The mode is compared exactly, so any access for group or others fails the test.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  EXPECT_EQ(status.st_uid, ::geteuid());
  // The missing "x" ends the walk early, and path then names the deepest folder that was reached.
  const OwnFolderReach partway = reachOwnFolder(temporary.at("home/data"), "tarvik/macs/x", false);
  EXPECT_FALSE(partway.whole);
  EXPECT_EQ(partway.path, temporary.at("home/data/tarvik/macs"));
}

TEST(OwnFoldersTest, ALinkAFileOrAnotherUsersFolderOnTheWayStopsTheWalk) {
  // Any id but root's would do, since the case that uses it runs only as root.
  constexpr uid_t kSomeoneElse = 65534;
  const struct {
    const char* name;
    const char* made;  // below "data": "tarvik" or "tarvik/macs"
    Kind kind;
  } cases[] = {
      {"a link", "tarvik", Kind::link},
      {"a link further down", "tarvik/macs", Kind::link},
      {"a file", "tarvik/macs", Kind::notFolder},
      {"another user's", "tarvik", Kind::otherUser},
  };
  for (const auto& [name, made, kind] : cases) {
    SCOPED_TRACE(name);
    testing::TemporaryFolder temporary;
    temporary.folder("data/tarvik/macs");
    temporary.folder("elsewhere");
    const std::string at = temporary.at(std::string("data/") + made);
    if (kind == Kind::otherUser) {
      if (::geteuid() != 0) continue;  // only root gives a folder away
      ASSERT_EQ(::chown(at.c_str(), kSomeoneElse, kSomeoneElse), 0);
    } else {
      // The folder goes with all it holds, so that the link or file can take its name. For
      // "tarvik" this removes "macs" too.
      std::filesystem::remove_all(at);
      if (kind == Kind::link)
        temporary.link(std::string("data/") + made, temporary.at("elsewhere"));
      else
        temporary.file(std::string("data/") + made, "a file");
    }
    // The walk must stop in the same way when it may make folders, since making "key" past the
    // obstacle would put it in the wrong place.
    for (const bool make : {false, true}) {
      const OwnFolderReach reach = reachOwnFolder(temporary.at("data"), "tarvik/macs/key", make);
      EXPECT_FALSE(reach.whole);
      // The problem names the entry that stopped the walk, not the target of the link and not the
      // full path asked for.
      EXPECT_EQ(reach.problem, (OwnFolderProblem{kind, at}));
    }
    // Had the walk followed the link, the folders made in the second round would show up here.
    EXPECT_TRUE(std::filesystem::is_empty(temporary.at("elsewhere")));
  }
}

}  // namespace
}  // namespace platform
