// Whether root alone controls a host path, from "/" down.

#include "platform/root_chain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/tests/temporary_folder.h"

namespace platform {
namespace {

class RootChainTest : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test body from running, so no test goes on without the folders made
  // here.
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "runs only as root (as CI does): it gives folders to other owners";
    folder_.folder("a/b");
    folder_.file("a/b/tool", "#!/bin/sh\n");
  }
  // chmod sets the mode exactly, whatever the umask. A failed ASSERT leaves only this helper: the
  // calling test is marked failed but runs on.
  void own(const std::string& relative, uid_t owner, mode_t mode) const {
    ASSERT_EQ(::chown(folder_.at(relative).c_str(), owner, 0), 0);
    ASSERT_EQ(::chmod(folder_.at(relative).c_str(), mode), 0);
  }

  // The chain is judged from "/" down, so the cases that expect true also need each folder above
  // this one to pass.
  testing::TemporaryFolder folder_;
};

struct FolderCase {
  const char* name;
  uid_t owner;
  mode_t mode;
  bool rootChain;
};

class RootChainFolderTest : public RootChainTest,
                            public ::testing::WithParamInterface<FolderCase> {};

// Only "a" changes, while "b" and the tool stay as SetUp made them, so a refusal comes from a
// folder higher up the path.
TEST_P(RootChainFolderTest, AFolderOnTheWayDecides) {
  own("a", GetParam().owner, GetParam().mode);
  EXPECT_EQ(isRootChain(folder_.at("a/b")), GetParam().rootChain);
  EXPECT_EQ(rootOwnedFileStatus(folder_.at("a/b/tool")).has_value(), GetParam().rootChain);
}

// The sticky bit lets 01777 pass because others may add entries but not rename or remove root's.
// Group write fails even though own() sets group 0. The names become part of the test names, where
// spaces are not allowed.
INSTANTIATE_TEST_SUITE_P(Folders, RootChainFolderTest,
                         ::testing::Values(FolderCase{"RootClosed", 0, 0755, true},
                                           FolderCase{"RootSticky", 0, 01777, true},
                                           FolderCase{"GroupWritable", 0, 0775, false},
                                           FolderCase{"OthersWritable", 0, 0757, false},
                                           FolderCase{"AnotherOwner", 65534, 0755, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RootChainTest, ALinkOrADotComponentOnTheWayFails) {
  folder_.link("via", folder_.at("a"));
  EXPECT_TRUE(isRootChain(folder_.at("a/b")));
  EXPECT_FALSE(isRootChain(folder_.at("via/b")));
  // This path and the next lead to the same folder that passed above; it is the way they are
  // written that is refused.
  EXPECT_FALSE(isRootChain(folder_.at("a/../a/b")));
  EXPECT_FALSE(isRootChain(folder_.at("a/./b")));
  EXPECT_FALSE(isRootChain("relative/a"));
}

TEST_F(RootChainTest, AFileMustBeRootsAndClosedToOthers) {
  EXPECT_TRUE(rootOwnedFileStatus(folder_.at("a/b/tool")).has_value());
  own("a/b/tool", 0, 0666);
  EXPECT_FALSE(rootOwnedFileStatus(folder_.at("a/b/tool")).has_value());
  own("a/b/tool", 65534, 0755);
  EXPECT_FALSE(rootOwnedFileStatus(folder_.at("a/b/tool")).has_value());
}

// rootOwnedFileStatus refuses a link outright, while isRootOwnedProgram follows exactly one:
// launchctl to tool passes, twice to launchctl to tool does not.
TEST_F(RootChainTest, AProgramMayBeOneLinkToARootFileInRootsFolders) {
  folder_.link("a/b/launchctl", "tool");
  EXPECT_FALSE(rootOwnedFileStatus(folder_.at("a/b/launchctl")).has_value());
  EXPECT_TRUE(isRootOwnedProgram(folder_.at("a/b/launchctl")));
  folder_.link("a/b/twice", "launchctl");
  EXPECT_FALSE(isRootOwnedProgram(folder_.at("a/b/twice")));
  // The link is unchanged, but the file it leads to can now be written by others, and that
  // decides.
  own("a/b/tool", 0, 0777);
  EXPECT_FALSE(isRootOwnedProgram(folder_.at("a/b/launchctl")));
}

}  // namespace
}  // namespace platform
