// The scan cache: when an earlier read still counts, the limit on paths, and the strict JSON
// form of its entries.

#include "TarvikCore/scan/scan_cache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace tarvik {
namespace {

using rimvale::ItemPath;
using rimvale::Node;

// The fields a test may vary are parameters; the rest are fixed. A lookup that misses can
// therefore be put down to the one argument that was changed.
Node fileNode(std::string_view path, std::int64_t bytes = 12, std::uint64_t id = 7) {
  return Node{.path = ItemPath(path),
              .kind = Node::Kind::file,
              .bytes = bytes,
              .fileID = id,
              .modified = base::Date(10),
              .created = base::Date(10),
              .owner = 501,
              .mode = 0644,
              .device = 1};
}

const std::vector<RuleHit> kHits{{.rule = "Mac_Stealer", .family = "Stealer"}};

TEST(ScanCacheTest, AnEntryCountsOnlyForTheSameFileAndPack) {
  ScanCache cache({}, 10);
  const double stamp = 1.25;
  cache.store(fileNode("/a"), stamp, 3, kHits);
  EXPECT_EQ(cache.lookup(fileNode("/a"), stamp, 3), kHits);
  // Each case differs from the stored entry in a single respect. The stamps are compared exactly,
  // with no tolerance: even the neighbouring double just below 1.25 is a miss.
  const struct {
    std::string_view what;
    Node node;
    double stamp;
    std::int64_t pack;
  } misses[]{
      {"other bytes", fileNode("/a", 13), stamp, 3},
      {"other file id", fileNode("/a", 12, 8), stamp, 3},
      {"a newer pack", fileNode("/a"), stamp, 4},
      {"a stamp 1e-9 s later", fileNode("/a"), stamp + 1e-9, 3},
      {"a stamp one bit earlier", fileNode("/a"), std::nextafter(stamp, 0.0), 3},
      {"another path", fileNode("/b"), stamp, 3},
  };
  for (const auto& [what, node, otherStamp, pack] : misses) {
    SCOPED_TRACE(what);
    EXPECT_EQ(cache.lookup(node, otherStamp, pack), std::nullopt);
  }
  // A new read replaces the entry.
  cache.store(fileNode("/a"), stamp, 4, {});
  EXPECT_EQ(cache.lookup(fileNode("/a"), stamp, 4), std::vector<RuleHit>());
  // The cache keeps one entry for a path, not one for each pack, so storing the answer for pack 4
  // drops the one for pack 3.
  EXPECT_EQ(cache.lookup(fileNode("/a"), stamp, 3), std::nullopt);
}

TEST(ScanCacheTest, ACleanFileIsAnsweredCleanNotUnknown) {
  ScanCache cache({}, 10);
  cache.store(fileNode("/clean"), 5, 1, {});
  // An engaged optional with an empty list means "read, no hits", while nullopt means "must be
  // read". Mixing them up would have files without hits read again on every scan.
  const auto answer = cache.lookup(fileNode("/clean"), 5, 1);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->empty());
}

TEST(ScanCacheTest, AFullCacheAddsNoPathButStillReplacesItsOwn) {
  ScanCache cache({}, 2);
  cache.store(fileNode("/a"), 1, 1, {});
  cache.store(fileNode("/b"), 1, 1, {});
  // With a limit of 2, /a and /b fill the cache. In each round /c is turned away, while /a is
  // replaced even though its size changes to 22 and then 23. The second round shows that replacing
  // an entry neither frees a place nor takes one.
  for (int scan = 2; scan < 4; ++scan) {
    cache.store(fileNode("/c"), scan, 1, kHits);
    cache.store(fileNode("/a", 20 + scan), scan, 1, kHits);
    cache.store(fileNode("/b"), scan, 1, kHits);
    EXPECT_EQ(cache.lookup(fileNode("/c"), scan, 1), std::nullopt);
    EXPECT_EQ(cache.lookup(fileNode("/a", 20 + scan), scan, 1), kHits);
    EXPECT_EQ(cache.lookup(fileNode("/b"), scan, 1), kHits);
  }
  EXPECT_EQ(cache.snapshot().size(), 2u);
}

TEST(ScanCacheTest, ASnapshotIsACopy) {
  ScanCache cache({{"/a", {.bytes = 1, .changed = 2, .inode = 3, .pack = 4, .hits = {}}}}, 10);
  const ScanCache::Map before = cache.snapshot();
  // This replaces /a and adds /b after the snapshot was taken; the snapshot must still show one
  // path with pack 4.
  cache.store(fileNode("/a"), 9, 9, kHits);
  cache.store(fileNode("/b"), 9, 9, kHits);
  EXPECT_EQ(before.size(), 1u);
  EXPECT_EQ(before.at("/a").pack, 4);
  EXPECT_EQ(cache.snapshot().at("/a").pack, 9);
  EXPECT_EQ(cache.snapshot().size(), 2u);
}

TEST(ScanCacheTest, WorkersShareOneCache) {
  ScanCache cache({}, 1'000);
  std::vector<std::thread> workers;
  for (int worker = 0; worker < 4; ++worker) {
    // The worker number is captured by value because the loop changes it. It is also the stamp, so
    // the four threads keep replacing each other's entries for the same 200 paths. What a lookup
    // returns depends on timing and is not checked; only the final count is certain, 200 and not
    // 800.
    workers.emplace_back([&cache, worker] {
      for (int file = 0; file < 200; ++file) {
        const Node node = fileNode("/f" + std::to_string(file));
        if (!cache.lookup(node, worker, 1)) cache.store(node, worker, 1, {});
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(cache.snapshot().size(), 200u);
}

TEST(ScanCacheTest, SeenReadsStrictly) {
  const ScanCache::Seen seen{
      .bytes = 12, .changed = 1700000000.5, .inode = 99, .pack = 3, .hits = kHits};
  const base::Json json = base::toJson(seen);
  EXPECT_EQ(base::fromJson<ScanCache::Seen>(json), seen);
  // Each key is removed in turn from an otherwise valid entry: none has a default to fall back on.
  for (const std::string key : {"bytes", "changed", "inode", "pack", "hits"}) {
    SCOPED_TRACE(key);
    base::Json missing = json;
    missing.erase(key);
    EXPECT_THROW(base::fromJson<ScanCache::Seen>(missing), base::DecodeError);
  }
  base::Json negative = json;
  // The key is present and holds a number, yet a negative inode is refused, not converted.
  negative["inode"] = -1;
  EXPECT_THROW(base::fromJson<ScanCache::Seen>(negative), base::DecodeError);
}

}  // namespace
}  // namespace tarvik
