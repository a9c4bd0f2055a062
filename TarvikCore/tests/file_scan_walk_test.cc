// The walk of a file scan: roots and areas, what it never enters, and its side of the walk
// cache with a journal of the test's own.

#include <gtest/gtest.h>

#include "RimvaleCore/tests/item_paths.h"
#include "TarvikCore/scan/file_scan.h"
#include "TarvikCore/tests/file_scan_fixture.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::paths;
using rimvale::test_doubles::CountingFileSystem;
using scan_testing::FixedJournal;
using scan_testing::pathTexts;
using scan_testing::scanAreas;
using scan_testing::ScanParts;
using scan_testing::ShapedReader;

// A file belongs to the first area whose root reaches it, so the same three files split
// differently by order. With /r first, its area takes all three and /r/in gets 0. With /r/in
// first, it takes b.sh and c.sh, and only a.sh is left for /r. The total is 3 both ways.
TEST(FileScanWalkTest, NestedRootsCountInnerFilesOnceUnderTheFirst) {
  ScanParts parts;
  parts.tree->file("/r/a.sh", "x");
  parts.tree->file("/r/in/b.sh", "x");
  parts.tree->file("/r/in/c.sh", "x");
  const ScanReport outerFirst = scanAreas(parts.scan(), {paths({"/r"}), paths({"/r/in"})});
  EXPECT_EQ(outerFirst.checked, 3);
  EXPECT_EQ(outerFirst.areas, (std::vector<ScanReport::AreaCount>{{3, 3, 3, 0}, {0, 0, 0, 0}}));
  const ScanReport innerFirst = scanAreas(parts.scan(), {paths({"/r/in"}), paths({"/r"})});
  EXPECT_EQ(innerFirst.checked, 3);
  EXPECT_EQ(innerFirst.areas, (std::vector<ScanReport::AreaCount>{{2, 2, 2, 0}, {1, 1, 1, 0}}));
}

// An area whose folders are missing keeps its slot with zero counts, so the index of an area in
// the report still matches its index in the request: /r is at 1.
TEST(FileScanWalkTest, AnAreaOfMissingFoldersHoldsNoFile) {
  ScanParts parts;
  parts.tree->file("/r/a.sh", "EVIL");
  parts.tree->file("/r/b.sh", "x");
  const ScanReport report =
      scanAreas(parts.scan(), {paths({"/gone", "/also/gone"}), paths({"/r"}), paths({"/none"})});
  EXPECT_EQ(report.areas,
            (std::vector<ScanReport::AreaCount>{{0, 0, 0, 0}, {2, 2, 2, 1}, {0, 0, 0, 0}}));
  // All roots appear here in request order, the missing ones included.
  EXPECT_EQ(report.folders, paths({"/gone", "/also/gone", "/r", "/none"}));
}

TEST(FileScanWalkTest, AFileRootIsScannedOnce) {
  ScanParts parts;
  parts.tree->file("/r/a.sh", "EVIL");
  parts.tree->file("/r/kit.xz", "");
  const ScanReport report =
      scanAreas(parts.scan(), {paths({"/r/a.sh", "/r/kit.xz"}), paths({"/r"})});
  EXPECT_EQ(report.checked, 2);
  EXPECT_EQ(report.archives, 1);
  // Both files count in the first number, while kit.xz, the archive, adds nothing to the other
  // three. The later root /r meets the same two files and counts neither again.
  EXPECT_EQ(report.areas[0], (ScanReport::AreaCount{2, 1, 1, 1}));
  EXPECT_EQ(report.areas[1], (ScanReport::AreaCount{0, 0, 0, 0}));
  EXPECT_EQ(report.findings.size(), 1U);
  // The folder first: the file root was counted with it.
  const ScanReport folderFirst = scanAreas(parts.scan(), {paths({"/r"}), paths({"/r/a.sh"})});
  EXPECT_EQ(folderFirst.areas, (std::vector<ScanReport::AreaCount>{{2, 1, 1, 1}, {0, 0, 0, 0}}));
  EXPECT_EQ(folderFirst.findings.size(), 1U);
}

// Every folder but /r/keep holds or leads to a .sh file that would show up in the result if the
// walk went in, so a single path in toRead proves all the barriers at once.
TEST(FileScanWalkTest, TheWalkEntersNoLinkOtherDeviceFirmlinkRefusedFolderOrOtherVolume) {
  ScanParts parts;
  rimvale::MemoryFileSystem& tree = *parts.tree;
  tree.file("/r/keep/a.sh", "x");
  tree.file("/outside/b.sh", "x");
  tree.link("/r/link", "/outside");
  tree.link("/r/link.sh", "/outside/b.sh");
  tree.file("/r/disk/c.sh", "x");
  tree.mountVolume(ItemPath("/r/disk"), 9);
  tree.file("/r/firm/d.sh", "x");
  tree.file("/r/refused/e.sh", "x");
  tree.file("/r/elsewhere/f.sh", "x");
  parts.bounds = WalkBounds(paths({"/r/refused"}), std::nullopt, paths({"/r/firm"}));
  // Only the reader says that /r/elsewhere is on another volume. The tree gives it no device of
  // its own, unlike /r/disk, so this case fails if the walk compares devices alone.
  parts.reader = std::make_shared<ShapedReader>(
      parts.tree, std::map<ItemPath, std::string>{{ItemPath("/r/elsewhere"), "other"}});
  const FileScan::Walked walked = parts.scan().files(paths({"/r"}), nullptr);
  EXPECT_EQ(pathTexts(walked.toRead), std::vector<std::string>{"/r/keep/a.sh"});
  EXPECT_EQ(walked.walked, 1);
}

// The application's own folders are never read, as roots or below a root, and the report counts
// each one passed over; the plain list form (a single file) too.
TEST(FileScanWalkTest, OwnFoldersAreLeftOutAndCounted) {
  ScanParts parts;
  rimvale::MemoryFileSystem& tree = *parts.tree;
  tree.file("/home/a.sh", "EVIL");
  tree.file("/home/Support/tarvik/Held/1/item", "EVIL");
  tree.file("/home/Support/tarvik/log.json", "x");
  tree.file("/home/Support/other/b.sh", "x");
  tree.file("/lib/Tarvik/Held/2/item", "EVIL");
  // The refused list is empty here, so the leftOut counts below come from leavingOut alone.
  parts.bounds = WalkBounds(paths({}), std::nullopt, {})
                     .leavingOut(paths({"/home/Support/tarvik", "/lib/Tarvik"}));
  const ScanReport report = scanAreas(
      parts.scan(), {paths({"/home"}), paths({"/lib"}), paths({"/home/Support/tarvik/Held"})});
  // One for /home/Support/tarvik met below /home, one for /lib/Tarvik met below /lib, and one for
  // the third root, which lies inside a folder already passed over. The files within are not
  // counted one by one.
  EXPECT_EQ(report.leftOut, 3);
  // These are /home/a.sh and /home/Support/other/b.sh: leaving out one folder must not hide its
  // sibling.
  EXPECT_EQ(report.checked, 2);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].path, ItemPath("/home/a.sh"));

  ScanStop stop;
  const ScanReport file =
      parts.scan().run(paths({"/home/Support/tarvik/Held/1/item"}), std::nullopt, stop, nullptr);
  // A root that is a file deep inside an own folder is still recognised by the folder above it and
  // counts as one.
  EXPECT_EQ(file.leftOut, 1);
  EXPECT_EQ(file.checked, 0);
  EXPECT_TRUE(file.findings.empty());
}

// Four unusable roots come before the good one, so the test also shows that a skipped root does
// not end the scan or shift the later areas.
TEST(FileScanWalkTest, RootsThatMayNotBeWalkedAreSkippedSilently) {
  ScanParts parts;
  rimvale::MemoryFileSystem& tree = *parts.tree;
  tree.file("/r/a.sh", "x");
  tree.file("/refused/b.sh", "x");
  tree.file("/novolume/c.sh", "x");
  // The link leads to a folder that may itself be walked. If it were followed, a.sh would be
  // counted in area 0.
  tree.link("/link", "/r");
  auto reader = std::make_shared<ShapedReader>(parts.tree);
  // The folder exists and can be listed, so only the lack of a volume keeps it out.
  reader->noVolume.insert(ItemPath("/novolume"));
  parts.reader = reader;
  parts.bounds = WalkBounds(paths({"/refused"}), std::nullopt, {});
  const ScanReport report =
      scanAreas(parts.scan(), {paths({"/link"}), paths({"/missing"}), paths({"/refused"}),
                               paths({"/novolume"}), paths({"/r"})});
  EXPECT_EQ(report.checked, 1);
  EXPECT_EQ(report.areas[4], (ScanReport::AreaCount{1, 1, 1, 0}));
  // A default AreaCount is all zeros, so this also checks that a skipped root is not reported as
  // unopened or unreadable.
  for (std::size_t area = 0; area < 4; ++area)
    EXPECT_EQ(report.areas[area], ScanReport::AreaCount{}) << area;
}

TEST(FileScanWalkTest, FoldersThatCouldNotBeOpenedCountOncePerArea) {
  ScanParts parts;
  rimvale::MemoryFileSystem& tree = *parts.tree;
  tree.file("/home/a.sh", "x");
  // An empty folder that can be listed must not be mistaken for one that could not be opened.
  tree.folder("/home/empty");
  tree.file("/home/shut/b.sh", "x");
  tree.file("/home/deep/also/c.sh", "x");
  tree.file("/locked/d.sh", "x");
  tree.file("/refused/e.sh", "x");
  for (const char* shut : {"/home/shut", "/home/deep/also", "/locked", "/refused"})
    tree.setUnlistable(shut);
  parts.bounds = WalkBounds(paths({"/refused"}), std::nullopt, {});
  // The third area's folder was met in the first; the bounds keep the fourth's out unasked.
  const ScanReport report =
      scanAreas(parts.scan(), {paths({"/home"}), paths({"/locked", "/missing"}),
                               paths({"/home/shut"}), paths({"/refused"})});
  std::vector<std::int64_t> unopened;
  for (const ScanReport::AreaCount& area : report.areas) unopened.push_back(area.unopened);
  // Area 0 has /home/shut and /home/deep/also, which makes 2. Area 1 has /locked only, since a
  // missing folder is not an unopened one.
  EXPECT_EQ(unopened, (std::vector<std::int64_t>{2, 1, 0, 0}));
  // Only a.sh is counted: the files behind the shut folders are never seen.
  EXPECT_EQ(report.areas[0].walked, 1);
  EXPECT_EQ(report.areas[1].walked, 0);
}

TEST(FileScanWalkTest, FilesThatCouldNotBeReadCountPerAreaAndInTheProgress) {
  ScanParts parts;
  parts.tree->file("/a/ok.sh", "x");
  parts.tree->file("/a/slow.sh", "TIMEOUT");
  parts.tree->file("/b/bad.sh", "EVIL");
  parts.tree->file("/b/slow.sh", "TIMEOUT");
  parts.tree->file("/b/also.sh", "TIMEOUT");
  parts.tree->file("/c/ok.sh", "x");
  // With /d unlistable, x.sh is never met, so area 3 has an unopened folder but no unreadable
  // file.
  parts.tree->setUnlistable("/d");
  parts.tree->file("/d/x.sh", "x");
  // The callback overwrites this on each call, so after the run it holds the last progress, whose
  // counts must agree with the report.
  std::optional<ScanProgress> last;
  ScanStop stop;
  const ScanReport report =
      parts.scan().run({paths({"/a"}), paths({"/b"}), paths({"/c"}), paths({"/d"})}, stop,
                       [&](const ScanProgress& progress) { last = progress; });
  std::vector<std::int64_t> unreadable;
  for (const ScanReport::AreaCount& area : report.areas) unreadable.push_back(area.unreadable);
  EXPECT_EQ(unreadable, (std::vector<std::int64_t>{1, 2, 0, 0}));
  // The total is 1 + 2 over the areas; the unopened /d is not part of it.
  EXPECT_EQ(report.unreadable, 3);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->unreadIn, (std::vector<std::int64_t>{1, 2, 0, 0}));
  EXPECT_EQ(last->unopenedIn, (std::vector<std::int64_t>{0, 0, 0, 1}));
  // Either kind of gap is enough: areas 0 and 1 have unread files, area 3 an unopened folder, and
  // area 2 neither.
  for (std::int64_t area = 0; area < 4; ++area)
    EXPECT_EQ(last->partlyUnread(area), area != 2) << area;
  // An index one past the last area answers false.
  EXPECT_FALSE(last->partlyUnread(4));
}

// A tree of /r with the folders /r/a and /r/b and a file in each, walked through a counting
// file system with a walk cache.
class FileScanWalkCacheTest : public ::testing::Test {
 protected:
  FileScanWalkCacheTest() {
    counting_->tree.file("/r/top.sh", "x");
    counting_->tree.file("/r/a/x.sh", "x");
    counting_->tree.file("/r/b/y.sh", "x");
    parts_.fs = counting_;
    // The reader works on the same tree as the walk, and with no named volumes it falls back to
    // the device number.
    parts_.reader =
        std::make_shared<FileSystemReader>(counting_, std::map<ItemPath, std::string>{});
    // Every scan made from parts_ shares this cache, which is how one walk() call can profit from
    // the one before.
    parts_.walkCache = walkCache_;
  }

  // The listings the walk made, as the number of folders it listed.
  int walk(std::optional<Changes> answer) {
    parts_.journal = std::make_shared<FixedJournal>(std::move(answer));
    // The counter runs on for the whole test, so the walk's own listings are the difference.
    const int before = counting_->calls(CountingFileSystem::Kind::children);
    const FileScan::Walked walked = parts_.scan().files(paths({"/r"}), nullptr);
    // The files found must be the same whether a listing came from the cache or from the file
    // system.
    EXPECT_EQ(pathTexts(walked.toRead),
              (std::vector<std::string>{"/r/a/x.sh", "/r/b/y.sh", "/r/top.sh"}));
    return counting_->calls(CountingFileSystem::Kind::children) - before;
  }

  std::vector<std::string> cachedFolders() const {
    std::vector<std::string> folders;
    for (const auto& [path, listing] : *walkCache_->copy().folders)
      folders.push_back(path.string());
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  std::shared_ptr<CountingFileSystem> counting_ = std::make_shared<CountingFileSystem>();
  std::shared_ptr<WalkCache> walkCache_ = std::make_shared<WalkCache>(100);
  ScanParts parts_;
};

// No answer means that anything may have changed, so the second walk lists /r, /r/a and /r/b again
// although all three are cached.
TEST_F(FileScanWalkCacheTest, AJournalThatAnswersNothingListsEveryFolder) {
  EXPECT_EQ(walk(std::nullopt), 3);
  EXPECT_EQ(walk(std::nullopt), 3);
  EXPECT_EQ(cachedFolders(), (std::vector<std::string>{"/r", "/r/a", "/r/b"}));
  EXPECT_EQ(walkCache_->copy().mark, 10U);
}

// An empty Changes says that nothing changed and costs 0 listings, unlike no answer at all. A name
// in folders renews that folder alone, while one in subtrees renews everything below it too: /r
// there gives 3.
TEST_F(FileScanWalkCacheTest, OnlyTheFoldersTheJournalNamesAreListedAgain) {
  walk(std::nullopt);
  EXPECT_EQ(walk(Changes{.folders = {ItemPath("/r/a")}, .subtrees = {}}), 1);
  EXPECT_EQ(walk(Changes{}), 0);
  EXPECT_EQ(walk(Changes{.folders = {}, .subtrees = paths({"/r"})}), 3);
  EXPECT_EQ(cachedFolders(), (std::vector<std::string>{"/r", "/r/a", "/r/b"}));
}

TEST_F(FileScanWalkCacheTest, AFolderWithAnotherFileIdIsListedAfresh) {
  walk(std::nullopt);
  // Moving the folder away and making it anew gives the same path and contents with a new id, so
  // only the id can reveal the change.
  ASSERT_FALSE(counting_->tree.move(ItemPath("/r/b"), ItemPath("/old-b")));
  counting_->tree.file("/r/b/y.sh", "x");
  // The journal names the parent, whose new listing gives /r/b's new id; /r/b itself is not
  // named.
  EXPECT_EQ(walk(Changes{.folders = {ItemPath("/r")}, .subtrees = {}}), 2);
}

TEST_F(FileScanWalkCacheTest, ACacheWithLimitZeroKeepsNoListingButTakesTheMark) {
  walkCache_ = std::make_shared<WalkCache>(0);
  // parts_ holds its own pointer, so it has to be given the new cache as well, or the scans would
  // go on using the old one.
  parts_.walkCache = walkCache_;
  EXPECT_EQ(walk(std::nullopt), 3);
  EXPECT_TRUE(walkCache_->copy().folders->empty());
  EXPECT_EQ(walkCache_->copy().mark, 10U);
  // With listings kept, an unchanged tree would cost 0.
  EXPECT_EQ(walk(Changes{}), 3);
}

TEST_F(FileScanWalkCacheTest, AWalkWithoutAJournalLeavesTheCacheEmpty) {
  walk(std::nullopt);
  parts_.journal = nullptr;
  // Called directly because walk() would put a journal back.
  parts_.scan().files(paths({"/r"}), nullptr);
  EXPECT_TRUE(walkCache_->copy().folders->empty());
  EXPECT_EQ(walkCache_->copy().mark, std::nullopt);
}

TEST_F(FileScanWalkCacheTest, AStopDuringTheWalkEmptiesTheCache) {
  walk(std::nullopt);
  ScanStop stop;
  auto reader = std::make_shared<ShapedReader>(counting_);
  reader->stopAt = ItemPath("/r/a");
  // The reader trips the same stop that run() is given, so the scan is halted from within its own
  // walk.
  reader->stop = &stop;
  parts_.reader = reader;
  // The journal reports no change, so the cache is emptied because of the stop and not because of
  // the answer.
  parts_.journal = std::make_shared<FixedJournal>(Changes{});
  const ScanReport report = parts_.scan().run({paths({"/r"})}, stop, nullptr);
  EXPECT_TRUE(report.stopped);
  EXPECT_TRUE(walkCache_->copy().folders->empty());
  EXPECT_EQ(walkCache_->copy().mark, std::nullopt);
  // The stop came before any file was read.
  EXPECT_EQ(report.read, 0);
}

}  // namespace
}  // namespace tarvik
