#ifndef TARVIK_TARVIKCORE_SCAN_SCAN_CACHE_H_
#define TARVIK_TARVIKCORE_SCAN_SCAN_CACHE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "RimvaleCore/files/node.h"
#include "TarvikCore/scan/rule_hit.h"
#include "base/json.h"
#include "base/mutex.h"
#include "base/text_table.h"

namespace tarvik {

// What the last read of each file found, by path, so that a later scan answers a file that has
// not changed without opening it. An answer counts only for the same version of the file and
// of the rule pack. Kept in memory only: the first scan after a launch reads every file.
//
// One cache serves all workers of all scans at once; each step takes the lock for itself
// alone (lookups share it), and no file is read or matched under it, so a lookup and the later
// store of the same file are separate steps.
class ScanCache final {
 public:
  // One file as it was read.
  struct Seen {
    std::int64_t bytes;         // its size (the walk's node)
    double changed;             // the reader's change stamp
    std::uint64_t inode;        // its file id (the walk's node)
    std::int64_t pack;          // the version of the rule pack it was matched with
    std::vector<RuleHit> hits;  // the merged hits of that read; empty for a clean file

    friend bool operator==(const Seen&, const Seen&) = default;
  };
  using Map = std::unordered_map<std::string, Seen>;  // by the path's text

  // The application makes it empty with a limit of 1,000,000 paths.
  ScanCache(const Map& seen, std::int64_t limit);

  // The hits of the entry for `node`'s path when it counts for the file as it is now: the same
  // bytes and file id as the node, exactly the same stamp (not a bit apart) and the same pack.
  std::optional<std::vector<RuleHit>> lookup(const rimvale::Node& node, double stamp,
                                             std::int64_t pack) const;
  // Whether the cache holds an entry for `path`, whatever the file it was made for.
  bool holds(const rimvale::ItemPath& path) const;
  // Keeps what a successful read of the file found. While the cache holds `limit` paths, new
  // paths are not added and none is removed; the paths it holds are still replaced.
  void store(const rimvale::Node& node, double stamp, std::int64_t pack, std::vector<RuleHit> hits);

  // A copy of every entry.
  Map snapshot() const;

 private:
  // Shared by lookups, so the workers of a rescan, which only look up, never wait for each other.
  mutable base::SharedMutex lock_;
  // A rescan asks for the paths in about the order a scan stored them, which this table
  // serves from memory in that order.
  base::TextTable<Seen> seen_ TARVIK_GUARDED_BY(lock_);
  const std::int64_t limit_;
};

}  // namespace tarvik

// JSON form: the five fields under their names, all required.
template <>
struct base::JsonCoding<tarvik::ScanCache::Seen> {
  static Json encode(const tarvik::ScanCache::Seen& seen);
  static tarvik::ScanCache::Seen decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_SCAN_SCAN_CACHE_H_
