// One removal on a Mac in memory, from findings to put back, with the whole tree compared.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "RimvaleCore/removal/put_back.h"
#include "RimvaleCore/removal/remover.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::exApp;
using test_doubles::foundIn;
using test_doubles::removalRoots;

// Runs one uninstall over an in-memory file system, undoes it, and compares the tree before and
// after. Matches read from the files become a plan, the plan a preview, the approved preview a
// journal run, and that run, once sent through JSON, is what put back works from. The trashes, the
// remover and put back share one file system, so each step sees what the step before it left.
// pictureOf reduces the tree to a map from path to node and text, which makes a change in either
// show up as a difference.
struct Picture {
  Node node;
  std::optional<std::string> text;
  friend bool operator==(const Picture&, const Picture&) = default;
};

// Every node and file content of the tree outside the two Trash folders.
std::map<ItemPath, Picture> pictureOf(const MemoryFileSystem& fs) {
  std::map<ItemPath, Picture> picture;
  for (const ItemPath& path : fs.allPaths()) {
    if (path.isInside(ItemPath("/Users/me/.Trash")) ||
        path.isInside(ItemPath("/private/var/root/.Trash"))) {
      continue;
    }
    const Node node = fs.node(path).value();
    // A folder has no text, so its entry holds std::nullopt and is compared by its node alone.
    picture.emplace(
        path, Picture{node, node.kind == Node::Kind::file ? fs.text(path.string()) : std::nullopt});
  }
  return picture;
}

TEST(RemovalEndToEndTest, RemovesThroughTwoTrashesAndPutsEverythingBack) {
  auto fs = std::make_shared<MemoryFileSystem>(base::Date(800000000));
  fs->folder("/Users/me/.Trash");
  fs->folder("/private/var/root/.Trash", 0, 0);
  fs->file("/Applications/Ex.app/Contents/MacOS/Ex", "binary", 3);
  fs->file("/Applications/Ex.app/Contents/Info.plist", "info", 3);
  fs->file("/Users/me/Library/Preferences/com.ex.app.plist", "prefs", 2);
  fs->file("/Users/me/Library/Caches/com.ex.app/one", "1", 1);
  fs->file("/Users/me/Library/Caches/com.ex.app/sub/two", "22", 1);
  fs->file("/Library/LaunchDaemons/com.ex.app.daemon.plist", "daemon", 4, 0);
  fs->file("/var/db/receipts/com.ex.app.pkg.plist", "receipt", 4, 0);
  // Belongs to another app and is in no match, so it has to stay in both comparisons.
  fs->file("/Users/me/Library/Preferences/com.other.plist", "stays", 4);
  fs->setMode("/Users/me/Library/Preferences/com.ex.app.plist", 0600);

  // Built after the files and the 0600 mode are in place, because foundIn copies the node as it is
  // at that moment.
  const std::vector<Match> matches = {
      foundIn(*fs, "/Applications/Ex.app", Kind::bundle),
      foundIn(*fs, "/Users/me/Library/Preferences/com.ex.app.plist", Kind::preferences),
      foundIn(*fs, "/Users/me/Library/Caches/com.ex.app", Kind::caches),
      foundIn(*fs, "/Library/LaunchDaemons/com.ex.app.daemon.plist", Kind::launchDaemon, true),
      foundIn(*fs, "/var/db/receipts/com.ex.app.pkg.plist", Kind::receipt, true),
  };
  const Plan plan = Plan::uninstall({Findings{exApp(), matches, {}, {}}});
  ASSERT_EQ(plan.ticked().size(), matches.size());

  auto trash = std::make_shared<MemoryTrash>(fs, ItemPath("/Users/me/.Trash"));
  auto rootTrash = std::make_shared<MemoryTrash>(fs, ItemPath("/private/var/root/.Trash"));
  const Safety safety(removalRoots());
  const Preview preview =
      Preview::make(plan, *trash, safety, {}, fs.get(), [](const Match&) { return true; });
  ASSERT_EQ(preview.moving().size(), matches.size());
  const std::optional<Approval> approval = preview.approve();
  ASSERT_TRUE(approval);

  const auto before = pictureOf(*fs);
  // A fixed clock keeps the run independent of real time, and a quarter second is exact in binary,
  // so no rounding blurs the later comparison.
  const Remover remover(fs, trash, safety, rootTrash, [] { return base::Date(800000100.25); });
  // Holds the path of each match, so no item counts as having stopped matching since the approval.
  std::set<ItemPath> stillMatching;
  for (const Match& match : matches) stillMatching.insert(match.path);
  const JournalRun run = remover.run(*approval, stillMatching,
                                     {.before = [](const Match&) { return std::optional<Skip>(); },
                                      .progress = [](std::size_t) {},
                                      .stop = [] { return false; }});
  ASSERT_TRUE(run.skipped.empty());
  ASSERT_EQ(run.entries.size(), matches.size());

  // Nothing outside the plan's paths moved.
  auto expected = before;
  // A matched folder takes its contents along: the match on Caches/com.ex.app also drops one and
  // sub/two from the expected picture. Parent folders stay in it, so their nodes must come through
  // the removal unchanged.
  std::erase_if(expected, [&](const auto& entry) {
    return std::ranges::any_of(
        matches, [&](const Match& match) { return entry.first.isSameOrInside(match.path); });
  });
  EXPECT_EQ(pictureOf(*fs), expected);

  const std::optional<JournalRun> stored =
      base::parseJsonAs<JournalRun>(base::compactJson(base::toJson(run)));
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, run);
  // Works from the parsed copy, which shows that the journal's JSON alone carries enough to undo
  // the run.
  const PutBack::Result result = PutBack(fs, trash, rootTrash).run(*stored);
  EXPECT_TRUE(result.refused.empty());
  EXPECT_EQ(result.restored.size(), matches.size());
  EXPECT_EQ(pictureOf(*fs), before);
  // The picture leaves out what lies in the Trash folders, so leftovers there need their own
  // check.
  EXPECT_TRUE(fs->children(ItemPath("/Users/me/.Trash")).empty());
  EXPECT_TRUE(fs->children(ItemPath("/private/var/root/.Trash")).empty());
}

}  // namespace
}  // namespace rimvale
