// The remover's last checks, its moves through the Trash forms and the run it records.

#include <gtest/gtest.h>

#include <memory>

#include "RimvaleCore/removal/remover.h"
#include "RimvaleCore/tests/removal_fixture.h"

namespace rimvale {
namespace {

using test_doubles::exApp;
using test_doubles::foundIn;
using test_doubles::removalRoots;

// A MemoryTrash that fails the paths it is told, as a disk might.
class FailingTrash final : public Trash {
 public:
  // The inner Trash works on the file system it is handed, so the moves it makes show up in the
  // fixture's fs.
  FailingTrash(std::shared_ptr<MemoryFileSystem> fs, ItemPath folder)
      : inner_(std::move(fs), std::move(folder)) {}
  std::set<ItemPath> failing;
  // One entry for each trashAll call, which lets a test see which paths went together and in what
  // order.
  std::vector<std::vector<ItemPath>> batches;

  bool hasTrash(const ItemPath& path) const override { return inner_.hasTrash(path); }
  TrashResult trash(const ItemPath& path) override {
    // The failure is answered before the inner Trash is reached, so the item stays where it was.
    if (failing.contains(path)) return FileFailure{FileError::fileNoSuchFile, "disk said no"};
    return inner_.trash(path);
  }
  RestoreResult restore(const ItemPath& trashed, const ItemPath& original) override {
    return inner_.restore(trashed, original);
  }
  bool answersShort = false;
  std::vector<TrashResult> trashAll(const std::vector<ItemPath>& paths) override {
    batches.push_back(paths);
    std::vector<TrashResult> results = Trash::trashAll(paths);
    // Drops the last answer, leaving one fewer than the paths asked about. The batch must not be
    // empty, as pop_back on an empty vector is undefined.
    if (answersShort) results.pop_back();
    return results;
  }

 private:
  MemoryTrash inner_;
};

class RemoverTest : public testing::Test {
 protected:
  std::shared_ptr<MemoryFileSystem> fs = std::make_shared<MemoryFileSystem>(base::Date(9000));
  std::shared_ptr<FailingTrash> trash =
      std::make_shared<FailingTrash>(fs, ItemPath("/Users/me/.Trash"));
  std::shared_ptr<FailingTrash> rootTrash =
      std::make_shared<FailingTrash>(fs, ItemPath("/private/var/root/.Trash"));
  std::vector<std::size_t> progress;
  bool stopNow = false;

  // Lays out both Trash folders and one item for each kind of move: a bundle, two items in the
  // home Library and a daemon that goes through the root Trash.
  void SetUp() override {
    fs->folder("/Users/me/.Trash");
    fs->folder("/private/var/root/.Trash");
    fs->folder("/Applications/Ex.app/Contents");
    fs->file("/Users/me/Library/Preferences/com.ex.app.plist", "prefs");
    fs->file("/Users/me/Library/Caches/com.ex.app/a", "cache");
    fs->file("/Library/LaunchDaemons/com.ex.d.plist", "daemon", 0, 0);
  }

  // Ticks every match and approves the resulting preview. The approval carries the nodes as they
  // were at this moment, so a test that wants a changed item must alter the files between this
  // call and run().
  Approval approvalOf(const AppIdentity& app, const std::vector<Match>& matches) {
    Plan plan = Plan::uninstall({Findings{app, matches, {}, {}}});
    plan.tickAll(true);
    return Preview::make(plan, *trash, Safety(removalRoots()), {}, fs.get(),
                         [](const Match&) { return true; })
        .approve()
        .value();
  }

  JournalRun run(const Approval& approval, bool withRoot = true,
                 std::optional<std::set<ItemPath>> stillMatching = std::nullopt) {
    // Without a set from the test, every moving path counts as still matching, so no item is held
    // back for that reason. A test that passes its own set leaves out the paths it wants refused.
    if (!stillMatching) {
      stillMatching.emplace();
      for (const Match& match : approval.preview().moving()) stillMatching->insert(match.path);
    }
    // A null root Trash stands for a run that cannot reach root's items. The fixed clock gives the
    // journal a date the tests can compare exactly.
    const Remover remover(fs, trash, Safety(removalRoots()), withRoot ? rootTrash : nullptr,
                          [] { return base::Date(12345.5); });
    // The before hook returns an empty optional, which lets the item go ahead. The other two hooks
    // work on the fixture's members: progress collects each count, and stop reads stopNow when it
    // is called.
    return remover.run(approval, *stillMatching,
                       {.before = [](const Match&) { return std::optional<Skip>(); },
                        .progress = [this](std::size_t count) { progress.push_back(count); },
                        .stop = [this] { return stopNow; }});
  }

  Match prefs() {
    return foundIn(*fs, "/Users/me/Library/Preferences/com.ex.app.plist", Kind::preferences);
  }
  Match caches() { return foundIn(*fs, "/Users/me/Library/Caches/com.ex.app", Kind::caches); }
  Match daemon() {
    // The last argument sends the item by way of the root Trash. Without that Trash the item is
    // refused.
    return foundIn(*fs, "/Library/LaunchDaemons/com.ex.d.plist", Kind::launchDaemon, true);
  }
};

TEST_F(RemoverTest, MovesAndRecordsWithTheRootBatchLast) {
  AppIdentity app = exApp();
  // The system extension is what sends the bundle to the root Trash together with the daemon,
  // although the bundle itself is not marked as needing a password.
  app.systemExtensions = {"com.ex.app.ext"};
  app.signature.teamID = "TEAM";
  const Match bundle = foundIn(*fs, "/Applications/Ex.app", Kind::bundle);
  const std::vector<Match> matches = {daemon(), bundle, prefs(), caches()};
  const JournalRun journal = run(approvalOf(app, matches));
  std::vector<ItemPath> originals;
  for (const JournalEntry& entry : journal.entries) originals.push_back(entry.original);
  // The matches go in as daemon, bundle, preferences, caches. The two ordinary items move first,
  // and the root items follow in their own given order, which makes the indexes 2, 3, 0, 1.
  EXPECT_EQ(originals, (std::vector<ItemPath>{matches[2].path, matches[3].path, matches[0].path,
                                              matches[1].path}));
  EXPECT_TRUE(journal.skipped.empty());
  // Exactly one call holds both root items, so they are handed over together and not one at a
  // time.
  EXPECT_EQ(rootTrash->batches,
            (std::vector<std::vector<ItemPath>>{{matches[0].path, matches[1].path}}));
  EXPECT_EQ(journal.entries[2],
            (JournalEntry{.original = matches[0].path,
                          .trashed = ItemPath("/private/var/root/.Trash/com.ex.d.plist"),
                          .owner = 0,
                          .mode = matches[0].node.mode,
                          .size = matches[0].size,
                          .fileID = matches[0].node.fileID,
                          .kind = Kind::launchDaemon,
                          .viaHelper = true}));
  // The flag does not simply tell which Trash took the item: the daemon and the bundle went in the
  // same root batch, yet only the daemon has it set.
  EXPECT_FALSE(journal.entries[3].viaHelper) << "a system-part bundle needs no password";
  // Single moves report 1 and 2. The root batch reports once when it is done, so the count jumps
  // from 2 to 4.
  EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2, 4}));
  EXPECT_EQ(journal.appNames, std::vector<std::string>{"Ex"});
  EXPECT_EQ(journal.appIDs, std::vector<std::string>{"com.ex.app"});
  EXPECT_EQ(journal.appTeams, (std::vector<std::optional<std::string>>{"TEAM"}));
  EXPECT_EQ(journal.date, base::Date(12345.5));
  EXPECT_EQ(journal.total(), matches[0].size + matches[1].size + matches[2].size + matches[3].size);
}

TEST_F(RemoverTest, StoppingFromTheStartMovesNothing) {
  // The stop hook already answers true at the first question, so both the ordinary item and the
  // root item are skipped as stopped and progress is not called. The journal still records its
  // purpose and the app.
  stopNow = true;
  const auto before = fs->allPaths();
  const JournalRun journal = run(approvalOf(exApp(), {prefs(), daemon()}));
  EXPECT_TRUE(journal.entries.empty());
  ASSERT_EQ(journal.skipped.size(), 2u);
  for (const Skip& skip : journal.skipped) EXPECT_EQ(skip.why, Skip::Why::stopped);
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(journal.purpose, Purpose::uninstall);
  EXPECT_EQ(journal.appIDs, std::vector<std::string>{"com.ex.app"});
  EXPECT_EQ(fs->allPaths(), before);
}

TEST_F(RemoverTest, ChangedItemsStay) {
  const Approval approval = approvalOf(exApp(), {prefs(), caches()});
  fs->swap("/Users/me/Library/Preferences/com.ex.app.plist", "PREFS");  // same size, new id
  fs->file("/Users/me/Library/Caches/com.ex.app/b", "grown");
  // The new file leaves the folder's own modification date as it was. The caches are still
  // reported as changed, so that verdict must rest on more than this date.
  ASSERT_EQ(fs->node(ItemPath("/Users/me/Library/Caches/com.ex.app"))->modified,
            approval.preview().moving()[1].node.modified);
  const JournalRun journal = run(approval);
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_EQ(journal.skipped,
            (std::vector<Skip>{
                {ItemPath("/Users/me/Library/Preferences/com.ex.app.plist"), Skip::Why::changed},
                {ItemPath("/Users/me/Library/Caches/com.ex.app"), Skip::Why::changed}}));
}

TEST_F(RemoverTest, EachCheckHasItsReason) {
  fs->file("/Users/me/Library/Caches/gone", "x");
  fs->file("/Users/me/Library/Caches/nolonger", "x");
  const Match gone = foundIn(*fs, "/Users/me/Library/Caches/gone", Kind::caches);
  const Match noLonger = foundIn(*fs, "/Users/me/Library/Caches/nolonger", Kind::caches);
  const Approval approval = approvalOf(exApp(), {gone, noLonger, prefs()});
  // The item vanishes after its approval but stays in the set of matching paths, so notFound is
  // the reason reported. The other item is the reverse: its file is still there and only its path
  // is left out of the set.
  fs->move(gone.path, ItemPath("/Users/me/elsewhere"));
  const JournalRun journal = run(approval, true, std::set<ItemPath>{prefs().path, gone.path});
  EXPECT_EQ(journal.skipped, (std::vector<Skip>{{gone.path, Skip::Why::notFound},
                                                {noLonger.path, Skip::Why::noLongerMatches}}));
  ASSERT_EQ(journal.entries.size(), 1u);
}

TEST_F(RemoverTest, WithoutARootTrashPasswordItemsAreRefusedLast) {
  // The daemon is given first, yet it is dealt with after the preferences. It counts towards
  // progress although it does not move, hence 1 and then 2.
  const JournalRun journal = run(approvalOf(exApp(), {daemon(), prefs()}), false);
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(
      journal.skipped,
      (std::vector<Skip>{{ItemPath("/Library/LaunchDaemons/com.ex.d.plist"), Skip::Why::refused}}));
  EXPECT_TRUE(fs->exists(ItemPath("/Library/LaunchDaemons/com.ex.d.plist")));
  EXPECT_EQ(progress, (std::vector<std::size_t>{1, 2}));
}

TEST_F(RemoverTest, ATrashErrorFailsOneItemAndTheRestGoOn) {
  const Match failing = prefs(), moving = caches();
  trash->failing.insert(failing.path);
  const JournalRun journal = run(approvalOf(exApp(), {failing, moving}));
  // The message from the Trash is carried into the skip as its third value, next to the path and
  // the reason.
  EXPECT_EQ(journal.skipped,
            (std::vector<Skip>{{failing.path, Skip::Why::failed, "disk said no"}}));
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].original, moving.path);
}

TEST_F(RemoverTest, ABatchAnsweredShortFailsTheItemsWithoutAnAnswer) {
  fs->file("/Library/LaunchDaemons/com.ex.e.plist", "second", 0, 0);
  const Match first = daemon();
  const Match second =
      foundIn(*fs, "/Library/LaunchDaemons/com.ex.e.plist", Kind::launchDaemon, true);
  // Two paths go out and one answer comes back. Answers belong to paths by position, so the first
  // item gets its entry and the second is recorded as failed instead of being read past the end of
  // the results.
  rootTrash->answersShort = true;
  const JournalRun journal = run(approvalOf(exApp(), {first, second}));
  ASSERT_EQ(journal.entries.size(), 1u);
  EXPECT_EQ(journal.entries[0].original, first.path);
  ASSERT_EQ(journal.skipped.size(), 1u);
  EXPECT_EQ(journal.skipped[0].path, second.path);
  EXPECT_EQ(journal.skipped[0].why, Skip::Why::failed);
}

TEST_F(RemoverTest, BeforeCanKeepAnItem) {
  const Approval approval = approvalOf(exApp(), {prefs()});
  const Remover remover(fs, trash, Safety(removalRoots()), rootTrash, [] { return base::Date(); });
  // This test builds its own Remover because run() always passes a before hook that lets items go.
  // A Skip returned from the hook lands in the journal as it is, and the item is not moved.
  const JournalRun journal = remover.run(approval, {prefs().path},
                                         {.before =
                                              [](const Match& match) {
                                                return Skip{match.path, Skip::Why::stillRunning};
                                              },
                                          .progress = [](std::size_t) {},
                                          .stop = [] { return false; }});
  EXPECT_EQ(journal.skipped, (std::vector<Skip>{{prefs().path, Skip::Why::stillRunning}}));
  EXPECT_TRUE(fs->exists(prefs().path));
}

}  // namespace
}  // namespace rimvale
