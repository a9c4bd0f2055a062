#ifndef TARVIK_TARVIKCORE_TESTS_FILE_SCAN_FIXTURE_H_
#define TARVIK_TARVIKCORE_TESTS_FILE_SCAN_FIXTURE_H_

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RimvaleCore/files/memory_file_system.h"
#include "RimvaleCore/tests/counting_file_system.h"
#include "TarvikCore/scan/file_scan.h"
#include "TarvikCore/testing/file_system_reader.h"
#include "base/mutex.h"

namespace tarvik::scan_testing {

using rimvale::ItemPath;
using rimvale::Node;

// Marks what holds "EVIL" with the rule "evil" and gives no answer for what holds "TIMEOUT", as
// a failed or timed-out scan of the rules engine does. Counts its calls, those for held bytes
// apart too, and keeps the sizes of the buffers it saw.
class MarkerMatcher final : public RuleMatcher {
 public:
  std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const override {
    const std::string text = base::rawText(bytes);
    {
      const base::MutexLock guard(lock_);
      sizes_.push_back(bytes.size());
    }
    if (text.find("TIMEOUT") != std::string::npos) return std::nullopt;
    if (text.find("EVIL") == std::string::npos) return std::vector<RuleHit>{};
    return std::vector<RuleHit>{{.rule = "evil", .family = "Marker"}};
  }

  // Bytes in the caller's own memory: counted apart, then matched alike.
  std::optional<std::vector<RuleHit>> matchHeld(
      std::span<const std::uint8_t> bytes) const override {
    ++heldCalls_;
    return match(bytes);
  }

  std::size_t calls() const {
    const base::MutexLock guard(lock_);
    return sizes_.size();
  }
  std::size_t heldCalls() const { return heldCalls_; }
  std::vector<std::size_t> sizes() const {
    const base::MutexLock guard(lock_);
    return sizes_;
  }

 private:
  mutable base::Mutex lock_;
  mutable std::vector<std::size_t> sizes_ TARVIK_GUARDED_BY(lock_);
  mutable std::atomic<std::size_t> heldCalls_ = 0;
};

// A journal that answers the mark 10 and, when asked what changed, `answer`.
class FixedJournal final : public ChangeJournal {
 public:
  explicit FixedJournal(std::optional<Changes> answer) : answer_(std::move(answer)) {}
  std::uint64_t mark() override { return 10; }
  std::optional<Changes> changes(std::uint64_t, const std::vector<ItemPath>&) override {
    return answer_;
  }

 private:
  std::optional<Changes> answer_;
};

// File reading of a tree in which some paths have no volume or no stamp, and a look at a path may
// stop a scan (its cloud state is asked as the walk enters a folder).
class ShapedReader final : public FileReading {
 public:
  explicit ShapedReader(std::shared_ptr<const rimvale::FileSystem> fs,
                        std::map<ItemPath, std::string> volumes = {})
      : base_(std::move(fs), std::move(volumes)) {}

  std::set<ItemPath> noVolume;
  std::set<ItemPath> noStamp;
  std::optional<ItemPath> stopAt;
  ScanStop* stop = nullptr;

  std::optional<base::Bytes> head(const ItemPath& path, std::int64_t count) const override {
    return base_.head(path, count);
  }
  std::optional<base::Bytes> tail(const ItemPath& path, std::int64_t count) const override {
    return base_.tail(path, count);
  }
  std::optional<double> stamp(const ItemPath& path) const override {
    if (noStamp.contains(path)) return std::nullopt;
    return base_.stamp(path);
  }
  bool inCloud(const ItemPath& path) const override {
    if (stop != nullptr && stopAt && path == *stopAt) stop->stop();
    return false;
  }
  std::optional<std::string> volume(const ItemPath& path) const override {
    if (noVolume.contains(path)) return std::nullopt;
    return base_.volume(path);
  }
  std::optional<ItemPath> real(const ItemPath& path) const override { return base_.real(path); }

 private:
  FileSystemReader base_;
};

// What a scan is made of, each part open to change before `scan()` makes it.
struct ScanParts {
  std::shared_ptr<rimvale::MemoryFileSystem> tree =
      std::make_shared<rimvale::MemoryFileSystem>(rimvale::test_doubles::kNow);
  std::shared_ptr<const rimvale::FileSystem> fs = tree;
  std::shared_ptr<const FileReading> reader =
      std::make_shared<FileSystemReader>(tree, std::map<ItemPath, std::string>{});
  std::shared_ptr<MarkerMatcher> matcher = std::make_shared<MarkerMatcher>();
  std::shared_ptr<ScanCache> cache;
  std::int64_t pack = 1;
  std::int64_t largeLimit = 1024 * 1024;
  std::int64_t workers = 1;
  WalkBounds bounds = WalkBounds({}, std::nullopt, {});
  std::shared_ptr<WalkCache> walkCache;
  std::shared_ptr<ChangeJournal> journal;

  FileScan scan() const {
    return FileScan(fs, reader, matcher, cache, pack, largeLimit, workers, bounds, walkCache,
                    journal);
  }
};

// A scan of one area per folder list, without progress.
inline ScanReport scanAreas(const FileScan& scan, const std::vector<std::vector<ItemPath>>& areas) {
  ScanStop stop;
  return scan.run(areas, stop, nullptr);
}

inline std::vector<std::string> findingPaths(const ScanReport& report) {
  std::vector<std::string> found;
  for (const FileFinding& finding : report.findings) found.push_back(finding.path.string());
  return found;
}

inline std::vector<std::string> pathTexts(const std::vector<Node>& nodes) {
  std::vector<std::string> texts;
  for (const Node& node : nodes) texts.push_back(node.path.string());
  std::sort(texts.begin(), texts.end());
  return texts;
}

}  // namespace tarvik::scan_testing

#endif  // TARVIK_TARVIKCORE_TESTS_FILE_SCAN_FIXTURE_H_
