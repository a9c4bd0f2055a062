// The files that remain after apps were removed, and their move in one step.

#include "RimvaleCore/leftovers/sweep.h"

#include <gtest/gtest.h>

#include "RimvaleCore/removal/trash.h"
#include "RimvaleCore/tests/matcher_fixture.h"

namespace rimvale {
namespace {

using test_doubles::appAt;
using test_doubles::MatcherMac;

// Sweeps the leftovers of apps on an in-memory Mac. Sweep::remaining lists the files matched to
// the given apps, and Sweep::run moves them to the trash and returns a journal run, or nullopt
// when nothing is moved. A test first sets up files and apps on mac; the helpers then ask for
// mac.matcher() at the time of the call. The trash works on the same file system, so a moved file
// is gone from its old path.
class SweepTest : public testing::Test {
 protected:
  MatcherMac mac;
  // Built from mac's file system and roots, so it has to stay declared after mac: members are
  // initialised in declaration order.
  std::shared_ptr<MemoryTrash> trash = std::make_shared<MemoryTrash>(mac.fs, mac.roots.trash());

  std::vector<std::string> remainingPaths(const std::vector<AppIdentity>& apps) const {
    std::vector<std::string> paths;
    for (const Match& match : Sweep::remaining(apps, mac.matcher())) {
      paths.push_back(match.path.string());
    }
    return paths;
  }
  // Sweeps mac.app alone. Paths in keeping stay where they are and get no journal entry.
  std::optional<JournalRun> sweep(const std::set<ItemPath>& keeping = {}) const {
    return Sweep::run({mac.app}, mac.matcher(), trash, Safety(mac.roots), keeping);
  }
};

TEST_F(SweepTest, IdentifierNamedFilesRemainButNeverTheBundle) {
  mac.fs->file(mac.user("Preferences/com.example.app.plist"), "x");
  mac.fs->file(mac.user("Preferences/com.example.app.helper.plist"), "x");
  mac.fs->file(mac.local("Caches/com.example.app/data"), "x");
  const Findings remaining{mac.app, Sweep::remaining({mac.app}, mac.matcher()), {}, {}};
  ASSERT_EQ(remaining.matches.size(), 3u);
  const Match& preferences =
      test_doubles::matchAt(remaining, mac.user("Preferences/com.example.app.plist"));
  EXPECT_EQ(preferences.kind, Kind::preferences);
  EXPECT_EQ(preferences.rule, Rule::r1);
  EXPECT_EQ(preferences.reason, Reason::exactID("com.example.app"));
  const Match& helper =
      test_doubles::matchAt(remaining, mac.user("Preferences/com.example.app.helper.plist"));
  // The exact identifier falls under r1. A name that goes on after it, here with .helper, falls
  // under r2 and gives the longer identifier as its reason.
  EXPECT_EQ(helper.rule, Rule::r2);
  EXPECT_EQ(helper.reason, Reason::longerID("com.example.app.helper"));
  for (const Match& match : remaining.matches) EXPECT_NE(match.kind, Kind::bundle);
}

TEST_F(SweepTest, AnUntrustedAppleIdentifierLeavesNothing) {
  mac.app = appAt("/Applications/Fake.app", "com.apple.fake");
  // The file name matches the identifier exactly, as in the r1 case above, and still nothing is
  // listed.
  mac.fs->file(mac.user("Preferences/com.apple.fake.plist"), "x");
  EXPECT_TRUE(Sweep::remaining({mac.app}, mac.matcher()).empty());
}

TEST_F(SweepTest, MakersFoldersAreNotEntered) {
  mac.fs->file(mac.user("Caches/Example Maker/com.example.app"), "x");
  EXPECT_TRUE(remainingPaths({mac.app}).empty());
  // The full walk does report this path, so it is the sweep's narrower search that leaves it out.
  EXPECT_TRUE(test_doubles::hasMatch(mac.walk(), mac.user("Caches/Example Maker/com.example.app")));
}

TEST_F(SweepTest, FilesOfAnotherInstalledAppStayUnlessItIsSweptToo) {
  const AppIdentity other = appAt("/Applications/Other.app", "com.other.app");
  mac.app.nestedIDs = {"com.other.app"};
  mac.others = {other};
  const std::string shared = mac.user("Preferences/com.other.app.plist");
  mac.fs->file(shared, "x");
  EXPECT_TRUE(remainingPaths({mac.app}).empty());
  // With both apps swept the same path comes back twice, as remaining does not merge its matches
  // by path.
  EXPECT_EQ(remainingPaths({mac.app, other}), (std::vector<std::string>{shared, shared}));
}

TEST_F(SweepTest, RunMovesWhatRemainsAsAJournalRunWithoutABundle) {
  const std::string preferences = mac.user("Preferences/com.example.app.plist");
  const std::string kept = mac.user("Logs/com.example.app.log");
  mac.fs->file(preferences, "x");
  mac.fs->file(kept, "x");
  const auto run = sweep({ItemPath(kept)});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->purpose, Purpose::uninstall);
  EXPECT_TRUE(run->appNames.empty());
  EXPECT_TRUE(run->appIDs.empty());
  EXPECT_EQ(run->date, mac.matcher().now());
  ASSERT_EQ(run->entries.size(), 1u);
  EXPECT_EQ(run->entries[0].original, ItemPath(preferences));
  EXPECT_EQ(run->entries[0].kind, Kind::preferences);
  EXPECT_FALSE(mac.fs->exists(ItemPath(preferences)));
  EXPECT_TRUE(mac.fs->exists(ItemPath(kept)));
  // Only the kept file is left by now, so a second sweep has nothing to move and makes no run.
  EXPECT_EQ(sweep({ItemPath(kept)}), std::nullopt);
}

TEST_F(SweepTest, FilesThatNeedRootAreLeftAlone) {
  const std::string rootOwned = mac.local("Preferences/com.example.app.plist");
  // A user id other than the file system's own. The file is still listed as remaining, but run
  // does not move it.
  const std::uint32_t other = MemoryFileSystem::user() + 1;
  mac.fs->folder(mac.local("Preferences"), 30, other);
  mac.fs->file(rootOwned, "x", 0, other);
  ASSERT_EQ(remainingPaths({mac.app}), std::vector<std::string>{rootOwned});
  EXPECT_EQ(sweep(), std::nullopt);
  EXPECT_TRUE(mac.fs->exists(ItemPath(rootOwned)));
}

TEST_F(SweepTest, NothingRemainingIsNothingToRun) { EXPECT_EQ(sweep(), std::nullopt); }

}  // namespace
}  // namespace rimvale
