// The file scan: which files it reads, large files, the scan cache, progress and stopping, the
// order of findings and workers sharing one cache.

#include "TarvikCore/scan/file_scan.h"

#include <gtest/gtest.h>

#include <thread>

#include "RimvaleCore/tests/item_paths.h"
#include "TarvikCore/tests/file_scan_fixture.h"
#include "base/mutex.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::Node;
using rimvale::paths;
using scan_testing::findingPaths;
using scan_testing::scanAreas;
using scan_testing::ScanParts;

// Makes a node without any tree behind it, since carriesCode judges by name, mode and size alone
// and does not open the file. That lets the table claim sizes of many MiB at no cost.
Node nodeNamed(std::string_view name, std::uint16_t mode, std::int64_t bytes) {
  return Node{.path = ItemPath("/r").appending(name),
              .kind = Node::Kind::file,
              .bytes = bytes,
              .fileID = 1,
              .modified = base::Date(0),
              .created = base::Date(0),
              .owner = 501,
              .mode = mode,
              .device = 1};
}

// The table pins an order of precedence. Any execute bit (mask 0111) decides first, then the
// extension in any case, and size counts only for names without one: "x" is read at 1048576 bytes
// and not at 1048577. The archive check sees the name alone, which is why an executable a.TAR is
// both read and counted.
TEST(FileScanChoiceTest, ReadsWhatCanCarryCodeAndCountsArchives) {
  constexpr std::int64_t kMiB = 1024 * 1024;
  const struct {
    std::string_view name;
    std::uint16_t mode;
    std::int64_t bytes;
    bool read;
    bool archive;
  } cases[] = {
      {"x.JPG", 0644, 10, false, false},        // never read unless executable
      {"x.JPG", 0755, 10 * kMiB, true, false},  // any execute bit wins over the name
      {"photo.jpg", 0100, 10, true, false},     //
      {"song.mp3", 0010, 10, true, false},      //
      {"notes.pdf", 0001, 10, true, false},     //
      {"x", 0644, kMiB, true, false},           // no extension: up to 1 MiB
      {"x", 0644, kMiB + 1, false, false},      //
      {"x", 0700, 10 * kMiB, true, false},      // any execute bit
      {"x", 0001, 10 * kMiB, true, false},      //
      {"x.PY", 0644, 10 * kMiB, true, false},   // always read, any size
      {"x.sh", 0644, 10, true, false},          // no execute bit needed
      {"a.TAR", 0644, 10, false, true},         // counted, never opened
      {"a.TAR", 0755, 10, true, true},          // executable: read, and still counted
      {"a.tar.gz", 0644, 10, false, true},      //
      {"a.zip", 0644, 10, false, true},         //
      {"a.tar.", 0644, 10, false, false},       // "tar" is never read; a trailing dot is no archive
      {".zshrc", 0644, 10, true, false},        // a leading dot alone starts no extension
      {".hidden.command", 0644, 10, true, false},   //
      {"notes.txt", 0644, 10, false, false},        // an extension of neither set
      {"notes.txt", 0644, kMiB * 2, false, false},  //
      {"Info.PLIST", 0644, 10 * kMiB, true, false},
      {"invoice.pdf.command", 0644, 10, true, false},
  };
  for (const auto& each : cases) {
    const Node node = nodeNamed(each.name, each.mode, each.bytes);
    EXPECT_EQ(FileScan::carriesCode(node), each.read) << each.name << " " << each.bytes;
    EXPECT_EQ(FileScan::isArchive(each.name), each.archive) << each.name;
  }
}

TEST(FileScanChoiceTest, TheSetsHaveTheirSizesAndEveryArchiveIsNeverRead) {
  // The sizes catch an entry lost or added by accident. The loop keeps the sets consistent: an
  // archive extension missing from neverRead could be opened as well as counted.
  EXPECT_EQ(FileScan::neverRead().size(), 64U);
  EXPECT_EQ(FileScan::alwaysRead().size(), 33U);
  EXPECT_EQ(FileScan::archiveExtensions().size(), 6U);
  for (const std::string& extension : FileScan::archiveExtensions())
    EXPECT_TRUE(FileScan::neverRead().contains(extension)) << extension;
}

TEST(FileScanChoiceTest, AScanReadsOnlyChosenFilesAndCountsArchives) {
  ScanParts parts;
  parts.tree->file("/r/run.sh", "EVIL");
  parts.tree->file("/r/photo.jpg", "EVIL");
  parts.tree->file("/r/kit.zip", "EVIL");
  const ScanReport report = scanAreas(parts.scan(), {paths({"/r"})});
  // Checked counts each file the walk met, read just the chosen one. The matcher's single call
  // confirms that the other two were not opened and then dropped.
  EXPECT_EQ(report.checked, 3);
  EXPECT_EQ(report.read, 1);
  EXPECT_EQ(report.archives, 1);
  EXPECT_EQ(findingPaths(report), std::vector<std::string>{"/r/run.sh"});
  EXPECT_EQ(parts.matcher->calls(), 1U);
}

// A program named like a picture is read wherever the scan meets it, also when it is the one
// file asked for; the same bytes without an execute bit are not.
TEST(FileScanChoiceTest, AnExecutableNamedLikeAPictureIsReadAndFound) {
  ScanParts parts;
  parts.tree->file("/r/photo.jpg", "EVIL");
  parts.tree->setMode("/r/photo.jpg", 0755);
  parts.tree->file("/r/other.jpg", "EVIL");
  const ScanReport walked = scanAreas(parts.scan(), {paths({"/r"})});
  EXPECT_EQ(walked.checked, 2);
  EXPECT_EQ(walked.read, 1);
  EXPECT_EQ(findingPaths(walked), std::vector<std::string>{"/r/photo.jpg"});

  ScanStop stop;
  // Without a walked list the scan does its own walk, and here the given path is a file and not a
  // folder, so the choice by mode must hold on that way in too.
  const ScanReport one = parts.scan().run(paths({"/r/photo.jpg"}), std::nullopt, stop, nullptr);
  EXPECT_EQ(one.checked, 1);
  EXPECT_EQ(one.read, 1);
  EXPECT_EQ(findingPaths(one), std::vector<std::string>{"/r/photo.jpg"});
}

TEST(FileScanLargeTest, AFileAboveTheLimitIsReadAsHeadAndTailAndMarkedPartial) {
  ScanParts parts;
  // With a limit of 16 a file of 16 bytes is read whole. One of 17 is read as two parts of 8, half
  // the limit each, which leaves its middle byte unseen; that is what partial tells. The matcher
  // therefore sees buffers of 8, 8 and 16 bytes.
  parts.largeLimit = 16;
  parts.tree->file("/r/whole.sh", "EVIL" + std::string(12, '.'));          // 16 bytes
  parts.tree->file("/r/parts.sh", "EVIL" + std::string(9, '.') + "EVIL");  // 17 bytes
  const ScanReport report = scanAreas(parts.scan(), {paths({"/r"})});
  ASSERT_EQ(report.findings.size(), 2U);
  const FileFinding& parted = report.findings[0];
  const FileFinding& whole = report.findings[1];
  EXPECT_EQ(parted.path, ItemPath("/r/parts.sh"));
  EXPECT_TRUE(parted.partial);
  EXPECT_EQ(parted.bytes, 17);
  EXPECT_EQ(parted.hits.size(), 1U) << "a rule in both parts is one hit";
  EXPECT_EQ(whole.path, ItemPath("/r/whole.sh"));
  EXPECT_FALSE(whole.partial);
  // A finding carries the node as the scan saw it, so it can later be compared with what is at the
  // path by then.
  EXPECT_EQ(whole.seen, parts.tree->node(ItemPath("/r/whole.sh")));
  std::vector<std::size_t> sizes = parts.matcher->sizes();
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{8, 8, 16}));
}

// Reads into the worker's buffer, as the live reader does, and notes the buffer's capacity as
// each read begins.
class BufferNotingReader final : public FileReading {
 public:
  explicit BufferNotingReader(std::shared_ptr<const rimvale::FileSystem> fs)
      : base_(std::move(fs), {}) {}

  std::optional<base::Bytes> head(const ItemPath& path, std::int64_t count) const override {
    return base_.head(path, count);
  }
  std::optional<base::Bytes> tail(const ItemPath& path, std::int64_t count) const override {
    return base_.tail(path, count);
  }
  bool headInto(const ItemPath& path, std::int64_t count, base::Bytes& bytes) const override {
    // Taken before the read, so an entry shows what the previous file left behind. Assigning fewer
    // bytes to a vector does not shrink its capacity, so a buffer once grown would stay large
    // unless the scan lets it go.
    capacities.push_back(bytes.capacity());
    const std::optional<base::Bytes> read = head(path, count);
    // On failure the caller's buffer is left as it was.
    if (!read) return false;
    bytes.assign(read->begin(), read->end());
    return true;
  }
  std::optional<double> stamp(const ItemPath& path) const override { return base_.stamp(path); }
  std::optional<std::string> volume(const ItemPath& path) const override {
    return base_.volume(path);
  }
  std::optional<ItemPath> real(const ItemPath& path) const override { return base_.real(path); }

  mutable std::vector<std::size_t> capacities;  // one worker only

 private:
  FileSystemReader base_;
};

TEST(FileScanLargeTest, AFileGrownPastTheSmallReadSinceTheWalkLeavesNoLargeBufferKept) {
  ScanParts parts;
  parts.largeLimit = 4 * FileScan::kSmallRead;
  // One byte more than a small read, while the walked list below claims 100 bytes, so the scan
  // picks its way of reading by a size that no longer holds. The list is taken as given, without
  // another look at the tree.
  parts.tree->file("/r/grown.log", std::string(FileScan::kSmallRead + 1, '.'));
  parts.tree->file("/r/next.sh", "EVIL");
  const auto reader = std::make_shared<BufferNotingReader>(parts.tree);
  parts.reader = reader;
  FileScan::Walked walked{.toRead = {*parts.tree->node(ItemPath("/r/grown.log")),
                                     *parts.tree->node(ItemPath("/r/next.sh"))},
                          .walked = 2};
  walked.toRead[0].bytes = 100;  // as the walk saw it, before it grew

  ScanStop stop;
  const ScanReport report = parts.scan().run(paths({"/r"}), walked, stop, nullptr);
  EXPECT_EQ(findingPaths(report), std::vector<std::string>{"/r/next.sh"});
  // One entry per file: the first is the capacity before grown.log, the second the capacity before
  // next.sh, which is where a kept large buffer would show.
  ASSERT_EQ(reader->capacities.size(), 2U);
  EXPECT_LE(reader->capacities[1], static_cast<std::size_t>(FileScan::kSmallRead));
}

class FileScanCacheTest : public ::testing::Test {
 protected:
  FileScanCacheTest() {
    // Room for 100 paths, far more than the three files here, so that fullness plays no part
    // unless a test swaps in a smaller cache.
    parts_.cache = std::make_shared<ScanCache>(ScanCache::Map{}, 100);
    parts_.tree->file("/r/a.sh", "EVIL a");
    parts_.tree->file("/r/b.sh", "clean b");
    parts_.tree->file("/r/c.sh", "clean c");
  }
  // Makes a new FileScan for each call. What carries over between two calls is the cache in
  // parts_, and changes a test makes to parts_ take effect with the next call.
  ScanReport scan() { return scanAreas(parts_.scan(), {paths({"/r"})}); }

  ScanParts parts_;
};

TEST_F(FileScanCacheTest, ASecondScanOfAnUnchangedTreeReadsNothing) {
  const ScanReport first = scan();
  EXPECT_EQ(first.read, 3);
  EXPECT_EQ(first.unchanged, 0);
  const ScanReport second = scan();
  EXPECT_EQ(second.read, 0);
  EXPECT_EQ(second.unchanged, first.read);
  EXPECT_EQ(second.findings, first.findings);
  // The area's count differs from the report's: it takes in files answered from the cache, so it
  // says 3 although nothing was opened. The finding comes from the cached hits as well.
  EXPECT_EQ(second.areas[0].read, 3);
  EXPECT_EQ(second.areas[0].found, 1);
  EXPECT_EQ(parts_.matcher->calls(), 3U);
  // A clean file is stored with an empty hit list. Without that entry it would be read again in
  // each scan.
  EXPECT_EQ(parts_.cache->snapshot().at("/r/b.sh").hits, std::vector<RuleHit>{});
}

TEST_F(FileScanCacheTest, ANewPackReadsEveryFileAgain) {
  scan();
  parts_.pack = 2;
  const ScanReport again = scan();
  EXPECT_EQ(again.read, 3);
  EXPECT_EQ(again.unchanged, 0);
  // The entry made with pack 1 is not used for pack 2 and is replaced by the new answer, so the
  // cache keeps one entry per path.
  EXPECT_EQ(parts_.cache->snapshot().at("/r/a.sh").pack, 2);
}

TEST_F(FileScanCacheTest, AChangedStampOrAnotherFileAtThePathIsReadAgain) {
  scan();
  // Moving the tree's clock gives the rewritten a.sh a later stamp. It is set back before b.sh is
  // swapped, so that b.sh keeps its old time and differs in file id alone.
  parts_.tree->now = rimvale::test_doubles::kNow.addingSeconds(60);
  parts_.tree->rewrite("/r/a.sh", "EVIL A");  // same size, a later stamp
  parts_.tree->now = rimvale::test_doubles::kNow;
  const auto before = parts_.tree->node(ItemPath("/r/b.sh"));
  parts_.tree->swap("/r/b.sh", "clean B");  // same size and stamp, another file id
  // These two checks guard the test itself: if the time had moved or the id had stayed, the count
  // below would not show that the file id is compared.
  ASSERT_EQ(parts_.tree->node(ItemPath("/r/b.sh"))->modified, before->modified);
  ASSERT_NE(parts_.tree->node(ItemPath("/r/b.sh"))->fileID, before->fileID);
  const ScanReport again = scan();
  EXPECT_EQ(again.read, 2);
  EXPECT_EQ(again.unchanged, 1);
  EXPECT_EQ(again.reread, 2) << "both were read by the first scan";
}

// Only a file an earlier scan read counts as read again; one new since is read the first time.
TEST_F(FileScanCacheTest, ANewFileIsReadButNotReadAgain) {
  EXPECT_EQ(scan().reread, 0);
  parts_.tree->file("/r/new.sh", "clean N");
  parts_.tree->now = rimvale::test_doubles::kNow.addingSeconds(60);
  parts_.tree->rewrite("/r/a.sh", "EVIL A");
  parts_.tree->now = rimvale::test_doubles::kNow;
  const ScanReport again = scan();
  // The two files read are new.sh and a.sh, and a.sh alone was in the cache before, hence one
  // reread.
  EXPECT_EQ(again.read, 2);
  EXPECT_EQ(again.reread, 1);
  EXPECT_EQ(again.unchanged, 2);
}

TEST_F(FileScanCacheTest, AFullCacheNeverStoresANewPath) {
  // With room for two of three paths, the first round reads 3 and stores 2. Later rounds find
  // those 2 unchanged and read the third anew, since a full cache drops no entry to make room.
  // Which path is left out is not checked.
  parts_.cache = std::make_shared<ScanCache>(ScanCache::Map{}, 2);
  for (int round = 0; round < 3; ++round) {
    const ScanReport report = scan();
    EXPECT_EQ(report.read, round == 0 ? 3 : 1) << round;
    EXPECT_EQ(report.unchanged, round == 0 ? 0 : 2) << round;
    EXPECT_EQ(report.reread, 0) << "the path left out was never held" << round;
    EXPECT_EQ(parts_.cache->snapshot().size(), 2U);
  }
}

TEST_F(FileScanCacheTest, AFileWithoutAnAnswerIsUnreadableAndReadAgain) {
  // The matcher looks for TIMEOUT before EVIL, so this file has no answer in spite of its marker,
  // and it must not turn into a finding.
  parts_.tree->file("/r/slow.sh", "EVIL TIMEOUT");
  for (int round = 0; round < 2; ++round) {
    const ScanReport report = scan();
    EXPECT_EQ(report.unreadable, 1) << round;
    EXPECT_EQ(findingPaths(report), std::vector<std::string>{"/r/a.sh"}) << round;
    EXPECT_FALSE(parts_.cache->snapshot().contains("/r/slow.sh"));
  }
  // Four files in the first round and slow.sh alone in the second: a missing answer is not cached,
  // so the file gets another try.
  EXPECT_EQ(parts_.matcher->calls(), 5U);
}

TEST_F(FileScanCacheTest, AFileWithoutAStampIsReadButNeverCached) {
  auto reader = std::make_shared<scan_testing::ShapedReader>(parts_.tree);
  reader->noStamp.insert(ItemPath("/r/c.sh"));
  parts_.reader = reader;
  scan();
  const ScanReport again = scan();
  // Without a stamp there is nothing to compare later, so c.sh is read in both scans while the
  // other two come from the cache.
  EXPECT_EQ(again.read, 1);
  EXPECT_EQ(again.unchanged, 2);
  EXPECT_FALSE(parts_.cache->snapshot().contains("/r/c.sh"));
}

// A tree whose nodes tell when their entry last changed (their modification time here), as the
// live disk's do, and a reader that takes a node's stamp from there as the live one does,
// counting the stamps it had to ask for by path.
class TellingFileSystem final : public rimvale::FileSystem {
 public:
  explicit TellingFileSystem(std::shared_ptr<const rimvale::FileSystem> base)
      : base_(std::move(base)) {}

  // Both node and children must fill in statusChanged. A node that came without it would make
  // stampOf ask by path, and the counts of asked stamps in the test below would be off.
  std::optional<Node> node(const ItemPath& path) const override {
    std::optional<Node> node = base_->node(path);
    if (node) node->statusChanged = node->modified;
    return node;
  }
  std::vector<Node> children(const ItemPath& path) const override {
    std::vector<Node> nodes = base_->children(path);
    for (Node& node : nodes) node.statusChanged = node.modified;
    return nodes;
  }
  bool canList(const ItemPath& path) const override { return base_->canList(path); }
  std::int64_t size(const ItemPath& path) const override { return base_->size(path); }
  std::optional<base::Bytes> contents(const ItemPath& path, std::size_t limit) const override {
    return base_->contents(path, limit);
  }
  std::optional<ItemPath> linkTarget(const ItemPath& path) const override {
    return base_->linkTarget(path);
  }

 private:
  std::shared_ptr<const rimvale::FileSystem> base_;
};

class ToldStampReader final : public FileReading {
 public:
  explicit ToldStampReader(std::shared_ptr<const rimvale::FileSystem> fs)
      : base_(std::move(fs), {}) {}

  std::optional<base::Bytes> head(const ItemPath& path, std::int64_t count) const override {
    return base_.head(path, count);
  }
  std::optional<base::Bytes> tail(const ItemPath& path, std::int64_t count) const override {
    return base_.tail(path, count);
  }
  std::optional<double> stamp(const ItemPath& path) const override {
    // Counts lookups by path, including those stampOf falls back to. A stamp taken from the node
    // itself is not counted.
    ++asked;
    return base_.stamp(path);
  }
  std::optional<double> stampOf(const Node& seen) const override {
    if (!seen.statusChanged) return stamp(seen.path);
    // Has to equal what stamp returns for the same unchanged file, because the test compares
    // cached stamps that came one way with stamps that come the other; a difference would make
    // unchanged files look changed.
    return seen.statusChanged->unixSeconds();
  }
  std::optional<std::string> volume(const ItemPath& path) const override {
    return base_.volume(path);
  }
  std::optional<ItemPath> real(const ItemPath& path) const override { return base_.real(path); }

  mutable std::atomic<int> asked = 0;

 private:
  FileSystemReader base_;
};

TEST_F(FileScanCacheTest, TheWalksStampsServeItsOwnScanButNotAnOldListOrListing) {
  const auto telling = std::make_shared<TellingFileSystem>(parts_.tree);
  const auto reader = std::make_shared<ToldStampReader>(telling);
  parts_.fs = telling;
  parts_.reader = reader;
  EXPECT_EQ(scan().read, 3);
  EXPECT_EQ(scan().unchanged, 3);
  // Two full scans without one lookup by path: the nodes come fresh from each scan's own walk, so
  // their stamps can be used directly.
  EXPECT_EQ(reader->asked, 0);
  // Walked before a.sh changed (same size, a later stamp): the old list's looks are not taken.
  const FileScan::Walked old = parts_.scan().files(paths({"/r"}), nullptr);
  parts_.tree->now = rimvale::test_doubles::kNow.addingSeconds(60);
  parts_.tree->rewrite("/r/a.sh", "EVIL A");
  ScanStop stop;
  const ScanReport given = parts_.scan().run(paths({"/r"}), old, stop, nullptr);
  // The old list still carries the stamp from before the rewrite, which matches the cache. Had it
  // been used, a.sh would pass as unchanged; asking by path once for each of the three files finds
  // the change.
  EXPECT_EQ(given.read, 1);
  EXPECT_EQ(given.unchanged, 2);
  EXPECT_EQ(reader->asked, 3);
  // Nor are those of listings the walk cache kept, even where the journal missed a change.
  parts_.walkCache = std::make_shared<WalkCache>(100);
  // An empty set of changes tells the scan that its kept listings still hold, even though b.sh is
  // rewritten below.
  parts_.journal = std::make_shared<scan_testing::FixedJournal>(Changes{});
  // Fills the walk cache, so that the next scan has listings to reuse. The counter is reset after
  // it, because this scan's own lookups are not what is measured.
  scan();
  parts_.tree->now = rimvale::test_doubles::kNow.addingSeconds(120);
  parts_.tree->rewrite("/r/b.sh", "clean B");
  reader->asked = 0;
  const ScanReport reused = scan();
  EXPECT_EQ(reused.read, 1);
  EXPECT_EQ(reused.unchanged, 2);
  // A reused listing saves listing the folder but not the look at each file, so b.sh is still
  // found changed.
  EXPECT_EQ(reader->asked, 3);
}

TEST(FileScanCacheOffTest, WithoutACacheEveryScanReads) {
  ScanParts parts;
  parts.tree->file("/r/a.sh", "x");
  scanAreas(parts.scan(), {paths({"/r"})});
  // With no cache there is nothing to call a file unchanged by, so the second scan reads it just
  // like the first.
  EXPECT_EQ(scanAreas(parts.scan(), {paths({"/r"})}).read, 1);
}

// Progress as a scan of areas sends it, kept in order.
class ProgressLog {
 public:
  // The closure holds a pointer to this log, so the log must outlive the scan. It locks because
  // progress can be sent from worker threads.
  FileScan::AreaProgress closure() {
    return [this](const ScanProgress& progress) {
      const base::MutexLock guard(lock_);
      sent_.push_back(progress);
    };
  }
  std::vector<ScanProgress> sent() const {
    const base::MutexLock guard(lock_);
    return sent_;
  }

 private:
  mutable base::Mutex lock_;
  std::vector<ScanProgress> sent_ TARVIK_GUARDED_BY(lock_);
};

// The files carry no marker and have an extension that is read at any size, so they add to the
// counts without adding findings.
void addScripts(rimvale::MemoryFileSystem& tree, std::string_view folder, int count) {
  for (int index = 0; index < count; ++index)
    tree.file(std::string(folder) + "/s" + std::to_string(index) + ".sh", "echo");
}

TEST(FileScanProgressTest, ProgressStartsWithTheWalkAndIsSentPerHundredAndPerArea) {
  ScanParts parts;
  addScripts(*parts.tree, "/a", 250);
  addScripts(*parts.tree, "/b", 3);
  ProgressLog log;
  ScanStop stop;
  // The seven calls, with one worker and 253 files: the start of the walk, the totals once it is
  // done, 100 read, 200 read, area a finished at 250, area b finished at 253, and the final one.
  // Area b has just 3 files and reaches no hundred of its own.
  const ScanReport report = parts.scan().run({paths({"/a"}), paths({"/b"})}, stop, log.closure());
  const std::vector<ScanProgress> sent = log.sent();
  ASSERT_EQ(sent.size(), 7U);
  EXPECT_EQ(sent[0], ScanProgress(true, std::nullopt, {0, 0}, {0, 0}, {0, 0},
                                  std::vector<std::int64_t>{0, 0}));
  EXPECT_EQ(sent[1], ScanProgress(false, 0, {0, 0}, {250, 3}, {250, 3}));
  EXPECT_EQ(sent[2].readIn, (std::vector<std::int64_t>{100, 0}));
  EXPECT_EQ(sent[3].readIn, (std::vector<std::int64_t>{200, 0}));
  EXPECT_EQ(sent[4], ScanProgress(false, 1, {250, 0}, {250, 3}, {250, 3}));  // area a done
  EXPECT_EQ(sent[5], ScanProgress(false, std::nullopt, {250, 3}, {250, 3}, {250, 3}));
  EXPECT_EQ(sent[6], sent[5]);  // the final one
  EXPECT_FALSE(report.stopped);
  EXPECT_EQ(report.areas, (std::vector<ScanReport::AreaCount>{{250, 250, 250, 0}, {3, 3, 3, 0}}));
}

TEST(FileScanProgressTest, AStopBeforeTheWorkersLeavesEveryFileUnhandled) {
  ScanParts parts;
  addScripts(*parts.tree, "/a", 5);
  ScanStop stop;
  int calls = 0;
  const ScanReport report = parts.scan().run({paths({"/a"})}, stop, [&](const ScanProgress& p) {
    ++calls;
    // Lets the walk finish and stops at the first progress after it, which carries the totals.
    // That explains the two calls, and why checked is 5 while nothing was read, unreadable or
    // unchanged.
    if (!p.walking) stop.stop();
  });
  EXPECT_EQ(calls, 2) << "no final progress";
  EXPECT_TRUE(report.stopped);
  EXPECT_EQ(report.checked, 5);
  EXPECT_EQ(report.read + report.unreadable + report.unchanged, 0);
  EXPECT_EQ(report.areas, (std::vector<ScanReport::AreaCount>{{5, 5, 0, 0}}));
}

TEST(FileScanProgressTest, AProgressClosureThatStopsEndsTheScanStopped) {
  ScanParts parts;
  parts.workers = 2;
  addScripts(*parts.tree, "/a", 400);
  ScanStop stop;
  const ScanReport report = parts.scan().run({paths({"/a"})}, stop, [&](const ScanProgress& p) {
    if (p.read() > 0) stop.stop();
  });
  EXPECT_TRUE(report.stopped);
  // A range, not a number: the first progress with files read comes at a hundred, and the other
  // worker may finish more files before it notices the stop. The upper bound shows that the scan
  // did end early.
  EXPECT_GE(report.read, 100);
  EXPECT_LT(report.read, 400);
}

TEST(FileScanProgressTest, AnEmptyAreaListGivesAnEmptyReport) {
  ScanParts parts;
  ProgressLog log;
  ScanStop stop;
  const ScanReport report =
      parts.scan().run(std::vector<std::vector<ItemPath>>{}, stop, log.closure());
  // Equal to a default report, so an empty list does not count as stopped either.
  EXPECT_EQ(report, ScanReport{});
  ASSERT_FALSE(log.sent().empty());
  EXPECT_EQ(log.sent()[0],
            ScanProgress(true, std::nullopt, {}, {}, {}, std::vector<std::int64_t>{}));
}

TEST(FileScanListTest, AFolderListTellsEveryFiveHundredthFileAndTheEnd) {
  ScanParts parts;
  addScripts(*parts.tree, "/a", 1001);
  parts.tree->file("/a/kit.gz", "");
  std::vector<std::pair<std::int64_t, std::int64_t>> told;
  ScanStop stop;
  const ScanReport report = parts.scan().run(
      paths({"/a"}), std::nullopt, stop,
      [&](std::int64_t index, std::int64_t count) { told.emplace_back(index, count); });
  // Indexes count from 0, so 1000 is the last of the 1001 files and the pair with 1001 twice is
  // the end call. The archive is left out of this total, since it is counted but not read, yet it
  // is part of checked.
  EXPECT_EQ(told, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                      {0, 1001}, {500, 1001}, {1000, 1001}, {1001, 1001}}));
  EXPECT_EQ(report.checked, 1002);
  EXPECT_EQ(report.read, 1001);
  EXPECT_EQ(report.archives, 1);
  EXPECT_EQ(report.folders, paths({"/a"}));
  // Counts per area come from the overload that takes several areas; the one for a single folder
  // list leaves them empty.
  EXPECT_TRUE(report.areas.empty());
}

TEST(FileScanListTest, AGivenWalkIsScannedWithoutWalkingAndFindingsComeInPathOrder) {
  ScanParts parts;
  // Byte by byte the decomposed form sorts between "d" and "f", the composed one after "f".
  const std::string precomposed = "/r/\u00e9";
  const std::string decomposed = "/r/e\u0301";
  for (const std::string& path :
       {std::string("/r/d.sh"), precomposed + "/a.sh", std::string("/r/f.sh")})
    parts.tree->file(path, "EVIL");
  parts.tree->file(precomposed + "/b.sh", "EVIL");
  FileScan::Walked walked;
  // Out of order on purpose, with the two spellings of the folder mixed. Byte order would put the
  // decomposed a.sh before f.sh; the expected order treats both spellings as the same folder,
  // after f.sh, with a.sh before b.sh.
  for (const std::string& path : {std::string("/r/f.sh"), decomposed + "/a.sh",
                                  precomposed + "/b.sh", std::string("/r/d.sh")}) {
    Node node = *parts.tree->node(ItemPath(path));
    node.path = ItemPath(path);  // as given, in its own form
    walked.toRead.push_back(node);
  }
  // Differs from the four files in the list, so that checked can be seen to come from the given
  // walk and not from a count of the scan's own.
  walked.walked = 9;
  ScanStop stop;
  const ScanReport report = parts.scan().run(paths({"/r"}), walked, stop, nullptr);
  EXPECT_EQ(report.checked, 9);
  EXPECT_EQ(report.archives, 0);
  ASSERT_EQ(report.findings.size(), 4U);
  EXPECT_EQ(report.findings[0].path, ItemPath("/r/d.sh"));
  EXPECT_EQ(report.findings[1].path, ItemPath("/r/f.sh"));
  EXPECT_EQ(report.findings[2].path.string(), decomposed + "/a.sh");
  EXPECT_EQ(report.findings[3].path.string(), precomposed + "/b.sh");
}

TEST(FileScanListTest, AStoppedFolderListStillTellsItsEnd) {
  ScanParts parts;
  addScripts(*parts.tree, "/a", 3);
  std::vector<std::int64_t> told;
  ScanStop stop;
  stop.stop();
  const ScanReport report =
      parts.scan().run(paths({"/a"}), FileScan::Walked{}, stop,
                       [&](std::int64_t index, std::int64_t) { told.push_back(index); });
  EXPECT_TRUE(report.stopped);
  // The given walk is empty, so this single 0 is the end call and not a first file. A stopped scan
  // of areas differs: it sends no final progress.
  EXPECT_EQ(told, std::vector<std::int64_t>{0});
}

TEST(FileScanThreadsTest, FourWorkersShareOneCacheWithAnotherScanRunningAtOnce) {
  const auto cache = std::make_shared<ScanCache>(ScanCache::Map{}, 10'000);
  ScanParts first;
  ScanParts second;
  const auto fill = [&](ScanParts& parts, std::string_view folder) {
    // Both scans get the same cache but a tree each, and their folders do not overlap, so no path
    // of one can be answered by the other's entry.
    parts.cache = cache;
    parts.workers = 4;
    addScripts(*parts.tree, folder, 300);
    // Indexes 0, 30 and so on up to 270 make 10 marked files, which gives 310 files for the first
    // scan and, with the 200 clean ones in /b, 510 for the second.
    for (int index = 0; index < 300; index += 30)
      parts.tree->file(std::string(folder) + "/bad" + std::to_string(index) + ".sh", "EVIL");
  };
  fill(first, "/a");
  fill(second, "/c");
  addScripts(*second.tree, "/b", 200);
  ScanReport reports[2];
  std::atomic<int> progressCalls = 0;
  const auto runOne = [&](const ScanParts& parts, ScanReport& out) {
    ScanStop stop;
    // Both scans are given the folders of both trees. A folder that a scan's own tree lacks adds
    // no files, as the exact totals below show.
    out = parts.scan().run({paths({"/a", "/c"}), paths({"/b"})}, stop,
                           [&](const ScanProgress&) { ++progressCalls; });
  };
  std::thread other([&] { runOne(second, reports[1]); });
  runOne(first, reports[0]);
  // The reports are plain objects, each written by one thread, so they may be compared only after
  // the join.
  other.join();
  EXPECT_EQ(reports[0].read + reports[0].unchanged, 310);
  EXPECT_EQ(reports[1].read + reports[1].unchanged, 510);
  for (const ScanReport& report : reports) {
    EXPECT_EQ(report.findings.size(), 10U);
    EXPECT_TRUE(
        std::is_sorted(report.findings.begin(), report.findings.end(),
                       [](const FileFinding& a, const FileFinding& b) { return a.path < b.path; }));
  }
  // 310 and 510 distinct paths, well below the cache's room for 10000. A smaller number would mean
  // that an entry was lost while eight workers stored at once.
  EXPECT_EQ(cache->snapshot().size(), 820U);
  EXPECT_GT(progressCalls.load(), 4);
}

}  // namespace
}  // namespace tarvik
