#ifndef TARVIK_TARVIKCORE_STARTUP_STARTUP_SNAPSHOT_H_
#define TARVIK_TARVIKCORE_STARTUP_STARTUP_SNAPSHOT_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/canonical_text.h"
#include "base/date.h"
#include "base/json.h"

namespace tarvik {

// What the startup items were at one look, one small entry per item, kept between looks in the
// file `fileName`.
struct StartupSnapshot {
  struct Entry {
    std::string id;        // the item's id
    std::string name;      // the item's name at that look
    std::string runs;      // what the item ran at that look; empty in entries of older files
    base::Date firstSeen;  // when the item in its present form was first seen
    std::string content;   // the item's content hash; may be empty

    // All five fields; texts by canonical equivalence.
    friend bool operator==(const Entry& a, const Entry& b);
  };

  using FirstSeenMap = std::unordered_map<std::string, base::Date, base::CanonicalTextHash,
                                          base::CanonicalTextEqual>;

  static constexpr std::string_view fileName = "startup-snapshot.json";

  base::Date taken;            // when the look was taken
  std::vector<Entry> entries;  // in the order of the items; ids need not be unique

  // The first-seen date of the first entry with `id`, or nothing.
  std::optional<base::Date> firstSeen(std::string_view id) const;
  // Each id's first-seen date; where entries share an id, the first one's.
  FirstSeenMap firstSeenByID() const;

  // The snapshot saved in a file's bytes; nothing when they are not a snapshot, so that a
  // damaged file reads as no snapshot. An entry whose id is no path that stays on the Mac
  // (TarvikCore/records/stored_path.h) is left out, its id added to `setAside` when given.
  // Never throws.
  static std::optional<StartupSnapshot> read(std::string_view fileBytes,
                                             std::vector<std::string>* setAside = nullptr);

  friend bool operator==(const StartupSnapshot&, const StartupSnapshot&) = default;
};

}  // namespace tarvik

template <>
struct std::hash<tarvik::StartupSnapshot::Entry> {
  std::size_t operator()(const tarvik::StartupSnapshot::Entry& entry) const;
};

// JSON form of an entry: "id", "name", "runs", "firstSeen", "content", all written. Reading is
// lenient about missing keys and strict about types: only "id" is required; a missing or null
// "name" is the id, "runs" and "content" empty, "firstSeen" the distant past.
template <>
struct base::JsonCoding<tarvik::StartupSnapshot::Entry> {
  static Json encode(const tarvik::StartupSnapshot::Entry& entry);
  static tarvik::StartupSnapshot::Entry decode(const Json& json);
};

// JSON form of the file: "taken" and "entries", both written. A missing or null "taken" is the
// distant past and "entries" empty; a value of a wrong type or an entry that fails fails the
// whole snapshot.
template <>
struct base::JsonCoding<tarvik::StartupSnapshot> {
  static Json encode(const tarvik::StartupSnapshot& snapshot);
  static tarvik::StartupSnapshot decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_STARTUP_STARTUP_SNAPSHOT_H_
