// The Finder trash on a demo Mac's folder, in the Mac's paths: its choices over a recording script
// runner that acts as the Finder would, and the whole road through the script runner's stand-in.

#include "rimvale-adapters/trash/finder_trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "RimvaleCore/text/resource_bundle.h"
#include "RimvaleCore/text/words.h"
#include "base/main_thread.h"
#include "platform/finder/finder_scripts.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/tests/test_volume.h"
#include "rimvale-adapters/text/resource_search.h"

namespace rimvale::finder_trash_test {
namespace {

// Plays the root owner's uid. The put-back tests run as root, so files they make already belong to
// uid 0, and a different number is needed to tell "root's" items from the user's own.
constexpr std::uint32_t kNobodysItems = 4242;

// One run of the script runner, held as copies so that a test can look at it after the batch is
// over.
struct Call {
  std::string script;
  std::vector<std::string> arguments;
};

class FinderTrashTest : public ::testing::Test {
 protected:
  // The search is set once, ahead of the suite's tests, because their expectations read texts from
  // Words. The derived fixture inherits this, so its suite gets it too.
  static void SetUpTestSuite() { ResourceBundle::useSearch(liveResourceSearch()); }

  // Two destination folders exist so that a put-back can be split by folder. The constructor runs
  // before a derived SetUp, which can therefore put files straight into the Trash.
  FinderTrashTest() {
    mac_.folder("Users/fixture/.Trash");
    mac_.folder("Users/fixture/Documents");
    mac_.folder("Users/fixture/Music");
    mac_.folder("holding");
  }

  // The host path of an entry below the Mac folder, its Mac path, and the host path of that.
  std::string at(std::string_view relative) const { return mac_.at(relative); }
  static std::string mac(std::string_view relative) { return "/" + std::string(relative); }
  static ItemPath path(std::string_view relative) { return ItemPath(mac(relative)); }
  // Takes an absolute Mac path, whose leading slash is the separator. A relative one would be
  // glued onto the temporary folder's own name.
  std::string host(const std::string& macPath) const { return mac_.path() + macPath; }
  // For example, "report.pdf" becomes "/Users/fixture/.Trash/report.pdf".
  static std::string trashed(std::string_view name) {
    return mac("Users/fixture/.Trash/" + std::string(name));
  }
  // Looks at the entry itself, not at what a link leads to. An entry that is gone gives 0, so an
  // expectation built from it must be read while the item is still there.
  ino_t inode(std::string_view relative) const {
    struct stat status {};
    return ::lstat(at(relative).c_str(), &status) == 0 ? status.st_ino : 0;
  }

  // A Finder trash whose runner records each call and answers with `answer`, which may act
  // on the disk first.
  FinderTrash recording(std::function<FinderTrash::Printed(const Call&)> answer,
                        std::uint32_t rootOwner = kNobodysItems) {
    // The runner keeps a pointer to the fixture, so the returned trash must not outlive the test.
    // Its `allowed` turns down an original place whose name is "x", which one of the put-back
    // tests relies on.
    return FinderTrash({.run =
                            [this, answer = std::move(answer)](
                                const std::string& script, const std::vector<std::string>& args) {
                              // Recorded before the answer is made, so a run counts even when the
                              // answer throws or a later check on its files fails.
                              calls_.push_back({script, args});
                              // The answer gets a reference into `calls_`, good until the next run
                              // adds to the vector.
                              return answer(calls_.back());
                            },
                        .rootOwner = rootOwner,
                        .holding = path("holding"),
                        .trashFolder = path("Users/fixture/.Trash"),
                        .allowed = [](const ItemPath& original) { return original.name() != "x"; },
                        .disk = disk_,
                        .home = path("Users/fixture")});
  }

  // Same folders as `recording`, but the scripts go to the tool found in the tool folder, working
  // on the demo Mac at this path. Nothing lands in `calls_`, so such tests judge by results and by
  // the disk.
  FinderTrash live(std::uint32_t rootOwner = kNobodysItems) {
    return FinderTrash(
        {.run = FinderTrash::live({platform::MacChoice::Kind::demo, mac_.path(), "fixture"},
                                  platform::MacTools(TARVIK_TOOL_FOLDER)),
         .rootOwner = rootOwner,
         .holding = path("holding"),
         .trashFolder = path("Users/fixture/.Trash"),
         .allowed = [](const ItemPath&) { return true; },
         .disk = disk_,
         .home = path("Users/fixture")});
  }

  // The failures expected in this file share one error code and differ in their text, so comparing
  // whole values checks the wording.
  static FileFailure failure(const std::string& text) {
    return {FileError::fileWriteNoPermission, text};
  }

  // Must stay ahead of `disk_`, whose initializer reads this folder's path; members are
  // initialized in the order they are declared.
  platform::testing::TemporaryFolder mac_;
  std::shared_ptr<DiskFileSystem> disk_ = DiskFileSystem::mountedMac(mac_.path());
  // Grows over a whole test, even when that test builds several trashes, so `back()` is the latest
  // run of any of them.
  std::vector<Call> calls_;
};

// A run that reports neither a new place nor an error.
FinderTrash::Printed nothing(const Call&) { return {}; }

TEST_F(FinderTrashTest, AnEmptyBatchRunsNothing) {
  auto trash = recording(nothing);
  EXPECT_TRUE(trash.trashAll({}).empty());
  EXPECT_TRUE(calls_.empty());
}

TEST_F(FinderTrashTest, AFailureIsWordedFromWhatTheRunnerReported) {
  // The first case carries both -128 and -1743, and the cancelled prompt must win. An empty report
  // and an unknown number both fall back to the general wording.
  for (const auto& [err, text] : std::vector<std::pair<std::string, std::string>>{
           {"execution error: User canceled. (-128) (-1743)", Words::passwordCancelled()},
           {"Not authorized to send Apple events to Finder. (-1743)", Words::finderNotAllowed()},
           {"", Words::finderDidNotMove()},
           {"something else (-10000)", Words::finderDidNotMove()}}) {
    // The init-capture copies the text, so the runner owns what it returns.
    auto trash = recording([err = err](const Call&) { return FinderTrash::Printed{"", err}; });
    const auto results = trash.trashAll({path("Users/fixture/Documents/gone.txt")});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(std::get<FileFailure>(results[0]), failure(text)) << err;
  }
  // The missing item was still handed to the script, which skips it.
  EXPECT_EQ(calls_.back().script, platform::finderDeleteScript());
  // The last of the four rounds is looked at here; each round hands over the same single path.
  EXPECT_EQ(calls_.back().arguments,
            std::vector<std::string>{mac("Users/fixture/Documents/gone.txt")});
}

TEST_F(FinderTrashTest, FindsTheNewPlacesByDeviceAndInode) {
  // The older report.pdf in the Trash is why the new one will arrive as "report 2.pdf", a name
  // that cannot be worked out from the original path.
  mac_.folder("Users/fixture/Documents/Folder");
  mac_.file("Users/fixture/Documents/report.pdf", "r");
  mac_.file("Users/fixture/Documents/quiet.txt", "q");
  mac_.file("Users/fixture/Documents/again.txt", "a");
  mac_.file("Users/fixture/.Trash/report.pdf", "older");
  // The Finder moves everything, renaming the report, and reports only the first two.
  auto trash = recording([this](const Call& call) {
    // A rename within one file system keeps device and inode, which is what lets an item be
    // recognized under its new name.
    std::filesystem::rename(host(call.arguments[0]), host(trashed("Folder")));
    std::filesystem::rename(host(call.arguments[1]), host(trashed("report 2.pdf")));
    std::filesystem::rename(host(call.arguments[2]), host(trashed("quiet.txt")));
    std::filesystem::rename(host(call.arguments[3]), host(trashed("again.txt")));
    // This file has another inode than the item that left, but it stands at the item's old path.
    // That is enough for the fourth result to be a failure, although the item did reach the Trash.
    mac_.file("Users/fixture/Documents/again.txt", "a new one in its place");
    // The folder's trailing slash and the blank line are there to be coped with: the first result
    // must still equal the plain path of Folder, and the second must still find its own line.
    return FinderTrash::Printed{trashed("Folder") + "/\n\n" + trashed("report 2.pdf") + "\n", ""};
  });
  const auto results = trash.trashAll(
      {path("Users/fixture/Documents/Folder"), path("Users/fixture/Documents/report.pdf"),
       path("Users/fixture/Documents/quiet.txt"), path("Users/fixture/Documents/again.txt")});
  ASSERT_EQ(results.size(), 4u);
  // Results keep the order of the request, whatever the runner reported and in whichever order.
  EXPECT_EQ(std::get<ItemPath>(results[0]), ItemPath(trashed("Folder")));
  EXPECT_EQ(std::get<ItemPath>(results[1]), ItemPath(trashed("report 2.pdf")));
  EXPECT_EQ(std::get<ItemPath>(results[2]), ItemPath(trashed("quiet.txt")));  // by the search
  // again.txt was neither reported nor gone from its place, so it counts as not moved.
  EXPECT_EQ(std::get<FileFailure>(results[3]), failure(Words::finderDidNotMove()));
}

// Two items of `rootOwner` in the Trash, and one of the user for the Finder's road.
class FinderPutBackTest : public FinderTrashTest {
 protected:
  void SetUp() override {
    // Giving a file to another owner takes root. A skip in SetUp also keeps the test's body from
    // running.
    if (::geteuid() != 0) GTEST_SKIP() << "items of another owner need root";
    // Each file holds its own name as contents, so a later look at the contents shows which item
    // ended up where.
    for (const auto* name : {"one.txt", "two.txt", "mine.txt"}) {
      mac_.file("Users/fixture/.Trash/" + std::string(name), name);
    }
    // mine.txt is left out and stays with the test's own user, which sends it down the Finder's
    // road.
    for (const auto* name : {"one.txt", "two.txt"}) {
      ASSERT_EQ(::chown(host(trashed(name)).c_str(), kNobodysItems, kNobodysItems), 0);
    }
  }
  // The two root-owned items go to different folders, and mine.txt shares Documents with one.txt.
  // That makes both the split by owner and the split by folder visible. Results are expected in
  // this order.
  std::vector<Trash::Return> returns() const {
    return {{path("Users/fixture/.Trash/one.txt"), path("Users/fixture/Documents/one.txt")},
            {path("Users/fixture/.Trash/two.txt"), path("Users/fixture/Music/two.txt")},
            {path("Users/fixture/.Trash/mine.txt"), path("Users/fixture/Documents/mine.txt")}};
  }
  // Does what the Finder's move would.
  FinderTrash::Printed moveLikeTheFinder(const Call& call) const {
    // Argument 0 is the destination folder and the rest are items, so the loop starts at 1. With
    // Documents and one.txt from the Trash, the file ends at Documents/one.txt.
    for (std::size_t i = 1; i < call.arguments.size(); ++i) {
      // This overload throws when the rename fails, so a wrong path ends the test loudly instead
      // of looking like an item the Finder left alone.
      std::filesystem::rename(host(call.arguments[i]),
                              host(call.arguments[0] + "/" + ItemPath(call.arguments[i]).name()));
    }
    return {};
  }
};

TEST_F(FinderPutBackTest, RootOwnedItemsGoInOneRunAfterOnePrompt) {
  auto trash = recording(
      [this](const Call& call) -> FinderTrash::Printed {
        // Both roads come through the same runner, so the script's text tells which one is being
        // answered.
        if (call.script == platform::finderMoveScript()) return moveLikeTheFinder(call);
        // The numbers count items from 1: "no 1" fails one.txt and "ok 2" passes two.txt. The
        // lines with no number, with a letter or with 0 name no item and must change nothing.
        return {"no 1\nok 2\nok \nok x\nok 0\n", ""};
      },
      kNobodysItems);
  const auto results = trash.restoreAll(returns());
  // One put-back run covers both root-owned items although their destinations differ, so there is
  // one prompt; the second run is the Finder's move of mine.txt.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].script, platform::finderPutBackScript());
  // Six fixed arguments come first: prompt, shell text, holding folder, owner, Trash and the
  // user's uid. Then each item adds three: inode, name in the Trash and full destination. The
  // inodes can still be read here because this runner answers the put-back without moving
  // anything.
  EXPECT_EQ(calls_[0].arguments,
            (std::vector<std::string>{
                "Rimvale needs your Mac password to put back 2 items.", platform::putBackShell(),
                mac("holding"), std::to_string(kNobodysItems), mac("Users/fixture/.Trash"),
                std::to_string(::getuid()), std::to_string(inode("Users/fixture/.Trash/one.txt")),
                "one.txt", mac("Users/fixture/Documents/one.txt"),
                std::to_string(inode("Users/fixture/.Trash/two.txt")), "two.txt",
                mac("Users/fixture/Music/two.txt")}));
  EXPECT_EQ(calls_[1].script, platform::finderMoveScript());
  // two.txt counts as back on the strength of its "ok 2" line, since this runner leaves it in the
  // Trash.
  EXPECT_EQ(results, (std::vector<RestoreResult>{failure(Words::finderDidNotMove()), std::nullopt,
                                                 std::nullopt}));
}

TEST_F(FinderPutBackTest, ACancelledPromptFailsOnlyTheRootOwnedItems) {
  auto trash = recording([this](const Call& call) -> FinderTrash::Printed {
    if (call.script == platform::finderMoveScript()) return moveLikeTheFinder(call);
    // One prompt stands for the whole root-owned group, so a cancel there has to fail both of its
    // items.
    return {"", "execution error: User canceled. (-128)"};
  });
  EXPECT_EQ(trash.restoreAll(returns()),
            (std::vector<RestoreResult>{failure(Words::passwordCancelled()),
                                        failure(Words::passwordCancelled()), std::nullopt}));
  // The move of mine.txt is checked on the disk as well, so the missing failure in its result is
  // not taken on trust.
  EXPECT_TRUE(std::filesystem::exists(at("Users/fixture/Documents/mine.txt")));
}

TEST_F(FinderPutBackTest, TheFindersRoadMovesOncePerFolderAndChecksTheItemCameBack) {
  // Of these four, other.txt is an ordinary extra item for Documents. The others each break one
  // condition: a new name differing from the one in the Trash, a refusal by `allowed`, and a place
  // outside the Trash.
  mac_.file("Users/fixture/.Trash/other.txt", "o");
  mac_.file("Users/fixture/.Trash/renamed 2.txt", "r");
  mac_.file("Users/fixture/.Trash/x", "refused by allowed");
  mac_.file("Users/fixture/elsewhere/deep.txt", "not directly in the Trash");
  // No item is the root owner's, so all take the Finder's road; the Finder "puts back" the
  // Music item by making something else there.
  auto trash = recording(
      [this](const Call& call) -> FinderTrash::Printed {
        // Moves nothing and puts a different file at the destination, so a check that merely
        // looked for the path would be fooled.
        if (call.arguments[0] == mac("Users/fixture/Music")) {
          mac_.file("Users/fixture/Music/two.txt", "an impostor");
          return {};
        }
        return moveLikeTheFinder(call);
      },
      9999);
  // The trash was given 9999 as root owner, while one.txt and two.txt belong to 4242, so no item
  // matches and no put-back script is expected.
  auto items = returns();
  items.push_back(
      {path("Users/fixture/.Trash/other.txt"), path("Users/fixture/Documents/other.txt")});
  items.push_back(
      {path("Users/fixture/.Trash/renamed 2.txt"), path("Users/fixture/Documents/renamed.txt")});
  items.push_back({path("Users/fixture/.Trash/x"), path("Users/fixture/Documents/x")});
  items.push_back(
      {path("Users/fixture/elsewhere/deep.txt"), path("Users/fixture/Documents/deep.txt")});
  const auto results = trash.restoreAll(items);
  // Seven items lead to two runs, one for each destination folder. The three refused items must be
  // dropped before any script sees them.
  ASSERT_EQ(calls_.size(), 2u);
  // Within a folder the items keep the order of the request: one.txt, mine.txt, then other.txt
  // from later in the list.
  EXPECT_EQ(calls_[0].arguments,
            (std::vector<std::string>{mac("Users/fixture/Documents"), trashed("one.txt"),
                                      trashed("mine.txt"), trashed("other.txt")}));
  EXPECT_EQ(calls_[1].arguments,
            (std::vector<std::string>{mac("Users/fixture/Music"), trashed("two.txt")}));
  const RestoreResult didNotMove = failure(Words::finderDidNotMove());
  // In order: one.txt is back, two.txt met the impostor, mine.txt and other.txt are back, and the
  // renamed item, x and deep.txt were refused.
  EXPECT_EQ(results,
            (std::vector<RestoreResult>{std::nullopt, didNotMove, std::nullopt, std::nullopt,
                                        didNotMove, didNotMove, didNotMove}));
  EXPECT_TRUE(std::filesystem::exists(host(trashed("x"))));
}

TEST_F(FinderPutBackTest, NothingRunsWithoutTheUsersTrashOrTheHoldingFolder) {
  auto trash = recording(nothing);
  // All three items are expected to fail, mine.txt included, even though the Finder's road is the
  // one it would take.
  const std::vector<RestoreResult> none(3, failure(Words::finderDidNotMove()));
  std::filesystem::remove(at("holding"));
  EXPECT_EQ(trash.restoreAll(returns()), none);
  // The holding folder is put back first, so the second refusal can come only from the Trash
  // having another owner.
  mac_.folder("holding");
  ASSERT_EQ(::chown(at("Users/fixture/.Trash").c_str(), kNobodysItems, kNobodysItems), 0);
  EXPECT_EQ(trash.restoreAll(returns()), none);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(FinderPutBackTest, RootOwnedItemsOnAnotherDeviceThanTheHoldingFolderTakeTheFindersRoad) {
  const test_volume::Volume volume(at("holding"));
  // Not every machine lets a test mount a volume, and without one the holding folder is on the
  // same device as the items.
  if (!volume.mounted()) GTEST_SKIP() << "no mount here";
  auto trash = recording([this](const Call& call) { return moveLikeTheFinder(call); });
  EXPECT_EQ(trash.restoreAll(returns()),
            (std::vector<RestoreResult>{std::nullopt, std::nullopt, std::nullopt}));
  // One run for Documents, with one.txt and mine.txt, and one for Music with two.txt. A put-back
  // run would have shown up as the first call.
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].script, platform::finderMoveScript());
}

// The whole road through the script runner's stand-in.
TEST_F(FinderPutBackTest, GoesToTheTrashAndBackThroughTheStandIn) {
  mac_.folder("Users/fixture/Documents/Folder");
  mac_.file("Users/fixture/Documents/Folder/inside", "i");
  mac_.file("Users/fixture/Documents/note.txt", "n");
  // Takes the name note.txt in the Trash, so the newly trashed note has to become "note 2.txt".
  mac_.file("Users/fixture/.Trash/note.txt", "an older note");
  auto trash = live();
  const auto moved = trash.trashAll({path("Users/fixture/Documents/Folder"),
                                     path("Users/fixture/Documents/note.txt"),
                                     path("Users/fixture/Documents/missing")});
  // The missing path still gets a result of its own, in third place, and does not spoil the two
  // that moved.
  ASSERT_EQ(moved.size(), 3u);
  EXPECT_EQ(std::get<ItemPath>(moved[0]), ItemPath(trashed("Folder")));
  EXPECT_EQ(std::get<ItemPath>(moved[1]), ItemPath(trashed("note 2.txt")));
  EXPECT_EQ(std::get<FileFailure>(moved[2]), failure(Words::finderDidNotMove()));
  // Read through the folder's new place, to show that it moved with what it held.
  EXPECT_EQ(mac_.contents("Users/fixture/.Trash/Folder/inside"), "i");

  // The Folder comes back by the Finder's road; one.txt, two.txt (not the user's) as root.
  auto items = returns();
  // Folder was made by this test and so belongs to its user, unlike one.txt and two.txt, which
  // makes this batch use both roads.
  items.push_back({path("Users/fixture/.Trash/Folder"), path("Users/fixture/Documents/Folder")});
  EXPECT_EQ(live(kNobodysItems).restoreAll(items), (std::vector<RestoreResult>(4, std::nullopt)));
  EXPECT_EQ(mac_.contents("Users/fixture/Documents/one.txt"), "one.txt");
  EXPECT_EQ(mac_.contents("Users/fixture/Music/two.txt"), "two.txt");
  EXPECT_EQ(mac_.contents("Users/fixture/Documents/mine.txt"), "mine.txt");
  EXPECT_EQ(mac_.contents("Users/fixture/Documents/Folder/inside"), "i");
  // Nothing may be left behind in the holding folder once the items are back.
  EXPECT_TRUE(std::filesystem::is_empty(at("holding")));
}

TEST_F(FinderTrashTest, TheStandInsMoveNeverReplacesWhatIsInPlace) {
  // Both files have the same name but different contents, so an overwrite in either direction
  // would show below.
  mac_.file("Users/fixture/.Trash/note.txt", "trashed");
  mac_.file("Users/fixture/Documents/note.txt", "in place");
  EXPECT_EQ(live().restoreAll({{path("Users/fixture/.Trash/note.txt"),
                                path("Users/fixture/Documents/note.txt")}}),
            (std::vector<RestoreResult>{failure(Words::finderDidNotMove())}));
  // Both contents are checked: the file in place must survive, and the refused item must still be
  // in the Trash, not lost on the way.
  EXPECT_EQ(mac_.contents("Users/fixture/Documents/note.txt"), "in place");
  EXPECT_EQ(mac_.contents("Users/fixture/.Trash/note.txt"), "trashed");
}

TEST_F(FinderTrashTest, TheStandInRunsOnlyTheFinderTrashsScripts) {
  mac_.file("Users/fixture/Documents/kept.txt", "k");
  // The bare runner is called here with no FinderTrash around it, so the test can hand it scripts
  // and arguments that FinderTrash would not build.
  const auto run = FinderTrash::live({platform::MacChoice::Kind::demo, mac_.path(), "fixture"},
                                     platform::MacTools(TARVIK_TOOL_FOLDER));
  const auto other =
      run("do shell script \"touch /tmp/x\"", {mac("Users/fixture/Documents/kept.txt")});
  EXPECT_EQ(other.out, "");
  EXPECT_EQ(other.err, "osascript: this script is not one the stand-in runs");
  // The put-back script runs no shell text but the put-back script itself.
  const auto shell = run(
      platform::finderPutBackScript(),
      {"prompt", "touch " + at("touched"), mac("holding"), "0", mac("Users/fixture/.Trash"), "0"});
  EXPECT_EQ(shell.out, "");
  EXPECT_EQ(shell.err, "osascript: only the put-back script runs with administrator rights");
  // The refused text would have made this file, so its absence shows the command did not run
  // before the error was given.
  EXPECT_FALSE(std::filesystem::exists(at("touched")));
  EXPECT_TRUE(std::filesystem::exists(at("Users/fixture/Documents/kept.txt")));
}

TEST_F(FinderTrashTest, RefusesTheMainThreadInEveryBuild) {
  auto trash = recording(nothing);
  // The statement of a death test runs in a child process, so registering the main thread there
  // does not leak into this process or into later tests.
  EXPECT_DEATH(
      {
        base::registerMainThread();
        trash.trashAll({path("Users/fixture/Documents/a")});
      },
      "FinderTrash::trashAll must not run on the main thread");
  // The batch is empty on purpose: the thread is checked even when there would be nothing to do.
  EXPECT_DEATH(
      {
        base::registerMainThread();
        trash.restoreAll({});
      },
      "FinderTrash::restoreAll must not run on the main thread");
}

}  // namespace
}  // namespace rimvale::finder_trash_test
