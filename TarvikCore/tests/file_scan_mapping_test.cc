// Large parts matched in a view of the file rather than a read: which parts are mapped, and
// what happens when a file cannot be mapped or its match fails.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "RimvaleCore/tests/item_paths.h"
#include "TarvikCore/scan/file_scan.h"
#include "TarvikCore/tests/file_scan_fixture.h"
#include "base/mutex.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::paths;
using scan_testing::findingPaths;
using scan_testing::scanAreas;
using scan_testing::ScanParts;

// Maps every file but those of `unmappable` (a view of a copy of its bytes) and notes each part
// it mapped or read, as (path, "head" or "tail", count).
class MappingReader final : public FileReading {
 public:
  using Part = std::tuple<std::string, std::string, std::int64_t>;

  explicit MappingReader(std::shared_ptr<const rimvale::FileSystem> fs)
      : base_(std::move(fs), {}) {}

  std::optional<base::Bytes> head(const ItemPath& path, std::int64_t count) const override {
    // Noted before the outcome is known, here and in the three methods below, so the lists hold
    // attempts: a part of a missing file appears in them as well.
    note(Way::read, path, "head", count);
    return base_.head(path, count);
  }
  std::optional<base::Bytes> tail(const ItemPath& path, std::int64_t count) const override {
    note(Way::read, path, "tail", count);
    return base_.tail(path, count);
  }
  std::optional<FileView> mapHead(const ItemPath& path, std::int64_t count) const override {
    note(Way::mapped, path, "head", count);
    return viewOf(path, base_.head(path, count));
  }
  std::optional<FileView> mapTail(const ItemPath& path, std::int64_t count) const override {
    note(Way::mapped, path, "tail", count);
    return viewOf(path, base_.tail(path, count));
  }
  std::optional<double> stamp(const ItemPath& path) const override { return base_.stamp(path); }
  std::optional<std::string> volume(const ItemPath& path) const override {
    return base_.volume(path);
  }
  std::optional<ItemPath> real(const ItemPath& path) const override { return base_.real(path); }

  std::set<ItemPath> unmappable;

  std::vector<Part> mapped() const {
    const base::MutexLock guard(lock_);
    return mapped_;
  }
  std::vector<Part> read() const {
    const base::MutexLock guard(lock_);
    return read_;
  }

 private:
  std::optional<FileView> viewOf(const ItemPath& path, std::optional<base::Bytes> bytes) const {
    // A missing file and an unmappable one look the same to the scan. Which it was shows when the
    // scan falls back to reading: the read succeeds for the unmappable file and fails for the
    // missing one.
    if (!bytes || unmappable.contains(path)) return std::nullopt;
    // The view is given the shared pointer along with the bytes, because this function's own
    // pointer ends on return and the bytes need an owner as long as the view is in use.
    auto kept = std::make_shared<const base::Bytes>(std::move(*bytes));
    return FileView(*kept, kept);
  }
  enum class Way { read, mapped };
  void note(Way way, const ItemPath& path, const char* which, std::int64_t count) const {
    // The reading methods are const and may be called from several workers, hence the lock and the
    // mutable lists.
    const base::MutexLock guard(lock_);
    (way == Way::mapped ? mapped_ : read_).emplace_back(path.string(), which, count);
  }

  FileSystemReader base_;
  mutable base::Mutex lock_;
  mutable std::vector<Part> mapped_ TARVIK_GUARDED_BY(lock_);
  mutable std::vector<Part> read_ TARVIK_GUARDED_BY(lock_);
};

class FileScanMappingTest : public ::testing::Test {
 protected:
  // Three times the map limit, so that half of it, the size of a head or tail, is still one and a
  // half times the limit and both parts of a split file are mapped.
  static constexpr std::int64_t kLimit = 3 * FileScan::kMapFrom;

  FileScanMappingTest() {
    parts_.largeLimit = kLimit;
    parts_.reader = reader_;
  }
  // A file of `bytes` bytes that holds the marker at both ends.
  void file(const std::string& path, std::int64_t bytes) {
    std::string text(static_cast<std::size_t>(bytes), '.');
    text.replace(0, 4, "EVIL");
    text.replace(text.size() - 4, 4, "EVIL");
    parts_.tree->file(path, text);
  }

  ScanParts parts_;
  // Must stay declared after parts_, since its initializer uses parts_.tree. The constructor body
  // runs after both and can then put this reader into parts_.
  std::shared_ptr<MappingReader> reader_ = std::make_shared<MappingReader>(parts_.tree);
};

TEST_F(FileScanMappingTest, PartsAboveTheMapLimitAreMappedAndTheRestRead) {
  // The border is exact: kMapFrom bytes are read and one byte more is mapped. Likewise kLimit + 1
  // is the smallest size that is split into head and tail. For an unsplit file the count asked for
  // is kLimit, not the file's own size.
  file("/r/at-limit.sh", FileScan::kMapFrom);
  file("/r/above.sh", FileScan::kMapFrom + 1);
  file("/r/large.sh", kLimit + 1);
  const ScanReport report = scanAreas(parts_.scan(), {paths({"/r"})});

  EXPECT_EQ(findingPaths(report),
            (std::vector<std::string>{"/r/above.sh", "/r/at-limit.sh", "/r/large.sh"}));
  EXPECT_EQ(report.read, 3);
  ASSERT_EQ(report.findings.size(), 3U);
  EXPECT_EQ(report.findings[2].hits.size(), 1U) << "a rule in both parts is one hit";
  EXPECT_TRUE(report.findings[2].partial);
  using Part = MappingReader::Part;
  std::vector<Part> mapped = reader_->mapped();
  std::sort(mapped.begin(), mapped.end());
  EXPECT_EQ(mapped, (std::vector<Part>{{"/r/above.sh", "head", kLimit},
                                       {"/r/large.sh", "head", kLimit / 2},
                                       {"/r/large.sh", "tail", kLimit / 2}}));
  EXPECT_EQ(reader_->read(), (std::vector<Part>{{"/r/at-limit.sh", "head", kLimit}}));
  // The two larger files reach the matcher through match, as views; at-limit.sh alone comes in
  // through matchHeld.
  EXPECT_EQ(parts_.matcher->heldCalls(), 1U) << "only what was read is matched as held bytes";
}

TEST_F(FileScanMappingTest, AFileThatCannotBeMappedIsReadAndAGoneOneIsUnreadable) {
  file("/r/unmappable.sh", kLimit + 1);
  reader_->unmappable.insert(ItemPath("/r/unmappable.sh"));
  // Copies a real node and renames it, which gives the scan a walked file that the tree does not
  // hold. Its size equals kLimit, so it is asked for as one part and not as two.
  rimvale::Node gone = *parts_.tree->node(ItemPath("/r/unmappable.sh"));
  gone.path = ItemPath("/r/gone.sh");  // as the walk saw it, before it went
  gone.bytes = kLimit;
  FileScan::Walked walked{.toRead = {*parts_.tree->node(ItemPath("/r/unmappable.sh")), gone},
                          .walked = 2};

  ScanStop stop;
  const ScanReport report = parts_.scan().run(paths({"/r"}), walked, stop, nullptr);
  EXPECT_EQ(findingPaths(report), std::vector<std::string>{"/r/unmappable.sh"});
  EXPECT_TRUE(report.findings[0].partial);
  EXPECT_EQ(report.read, 1);
  EXPECT_EQ(report.unreadable, 1);
  using Part = MappingReader::Part;
  // Compared unsorted: ScanParts uses one worker, which takes the files in the order of toRead and
  // the head before the tail. The missing file gets its fallback read too, and only that failure
  // makes it unreadable.
  EXPECT_EQ(reader_->read(), (std::vector<Part>{{"/r/unmappable.sh", "head", kLimit / 2},
                                                {"/r/unmappable.sh", "tail", kLimit / 2},
                                                {"/r/gone.sh", "head", kLimit}}));
}

TEST_F(FileScanMappingTest, AMappedPartWhoseMatchFailsIsUnreadableAndNotReadAgain) {
  std::string text(static_cast<std::size_t>(kLimit), '.');
  // At exactly kLimit bytes the file is a single part, large enough to be mapped. The fallback
  // read is for a failed mapping; a failed match would fail on the same bytes again.
  text.replace(0, 7, "TIMEOUT");
  parts_.tree->file("/r/slow.sh", text);
  const ScanReport report = scanAreas(parts_.scan(), {paths({"/r"})});
  EXPECT_EQ(report.unreadable, 1);
  EXPECT_EQ(report.read, 0);
  EXPECT_EQ(reader_->mapped().size(), 1U);
  EXPECT_TRUE(reader_->read().empty());
}

}  // namespace
}  // namespace tarvik
