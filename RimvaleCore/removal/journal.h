#ifndef TARVIK_RIMVALECORE_REMOVAL_JOURNAL_H_
#define TARVIK_RIMVALECORE_REMOVAL_JOURNAL_H_

// The removal journal: one run per removal, with an entry for every moved item (enough to put
// it back) and a skip for every item that stayed. Stored as JSON and read back strictly; dates
// are seconds since 2001 with their fraction, so a recorded node survives a round trip exactly,
// and Dock tiles are Base64 texts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "RimvaleCore/leftovers/labels.h"
#include "RimvaleCore/removal/plan.h"
#include "base/bytes.h"
#include "base/date.h"
#include "base/enum_table.h"
#include "base/json.h"
#include "base/uuid.h"

namespace rimvale {

// One moved item.
struct JournalEntry {
  ItemPath original;     // where it was
  ItemPath trashed;      // where the Trash put it
  std::uint32_t owner;   // from the node recorded when it was found
  std::uint16_t mode;    // likewise
  std::int64_t size;     // the match's size (a folder's whole size)
  std::uint64_t fileID;  // from the recorded node; 0 when none was read
  Kind kind;             //
  bool viaHelper;        // moved through the root Trash because it needed administrator rights

  friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// One item that did not move.
struct Skip {
  // Stored as its case name.
  enum class Why {
    changed,          // the item on disk is not the one found
    noLongerMatches,  // a fresh search no longer finds it
    notFound,         // nothing is at the path any more
    noTrash,          // the Trash that would take it has none for it
    refused,          // path safety, a link on the way, or no root Trash for it
    failed,           // the Trash failed; the detail holds its text
    stillRunning,     // a caller's check before the move
    couldNotStop,     // its launch job did not stop; the detail says why
    stopped,          // the caller stopped the run before it
  };

  ItemPath path;
  Why why;
  std::optional<std::string> detail = {};  // a message for the user

  friend bool operator==(const Skip&, const Skip&) = default;
};

// One removal.
struct JournalRun {
  base::UUID id;
  base::Date date;
  Purpose purpose;
  std::vector<std::string> appNames;  // shown names, in plan order
  std::vector<std::string> appIDs;    // bundle identifiers, in plan order
  std::vector<JournalEntry> entries;  // in the order moved
  std::vector<Skip> skipped;          // in the order met
  std::optional<base::Date> putBack = {};
  // The Dock tiles removed with the apps, each a binary property list.
  std::optional<std::vector<base::Bytes>> dockTiles = {};
  // The apps' signing teams, in plan order.
  std::optional<std::vector<std::optional<std::string>>> appTeams = {};

  // A run with a fresh id, not put back and without Dock tiles.
  static JournalRun make(Purpose purpose, std::vector<std::string> appNames,
                         std::vector<std::string> appIDs, std::vector<JournalEntry> entries,
                         std::vector<Skip> skipped, base::Date date,
                         std::optional<std::vector<std::optional<std::string>>> appTeams);

  // The bytes of the entries.
  std::int64_t total() const;
  // Adds the other run's entries and skips behind this run's own, in their order; everything
  // else of this run stays as it was.
  void append(const JournalRun& other);

  friend bool operator==(const JournalRun&, const JournalRun&) = default;
};

// The runs, newest first, never more than `limit`.
struct Journal {
  static constexpr std::size_t limit = 50;

  std::vector<JournalRun> runs;

  // Puts the run first and drops the oldest beyond the limit.
  void add(JournalRun run);
  // Replaces the first run with the same id; no such run, no change.
  void update(const JournalRun& run);

  friend bool operator==(const Journal&, const Journal&) = default;
};

}  // namespace rimvale

template <>
struct base::EnumTable<rimvale::Skip::Why> {
  using W = rimvale::Skip::Why;
  static constexpr std::array entries{
      std::pair{W::changed, std::string_view("changed")},
      std::pair{W::noLongerMatches, std::string_view("noLongerMatches")},
      std::pair{W::notFound, std::string_view("notFound")},
      std::pair{W::noTrash, std::string_view("noTrash")},
      std::pair{W::refused, std::string_view("refused")},
      std::pair{W::failed, std::string_view("failed")},
      std::pair{W::stillRunning, std::string_view("stillRunning")},
      std::pair{W::couldNotStop, std::string_view("couldNotStop")},
      std::pair{W::stopped, std::string_view("stopped")},
  };
};

template <>
struct std::hash<rimvale::JournalEntry> {
  std::size_t operator()(const rimvale::JournalEntry& entry) const;
};
template <>
struct std::hash<rimvale::Skip> {
  std::size_t operator()(const rimvale::Skip& skip) const;
};

// JSON forms, keys the field names. An entry needs all eight; a skip "path" and "why" ("detail"
// only when set); a run all but "putBack", "dockTiles" and "appTeams", which are written only
// when set; the journal "runs".
template <>
struct base::JsonCoding<rimvale::JournalEntry> {
  static Json encode(const rimvale::JournalEntry& entry);
  static rimvale::JournalEntry decode(const Json& json);
};
template <>
struct base::JsonCoding<rimvale::Skip> {
  static Json encode(const rimvale::Skip& skip);
  static rimvale::Skip decode(const Json& json);
};
template <>
struct base::JsonCoding<rimvale::JournalRun> {
  static Json encode(const rimvale::JournalRun& run);
  static rimvale::JournalRun decode(const Json& json);
};
template <>
struct base::JsonCoding<rimvale::Journal> {
  static Json encode(const rimvale::Journal& journal);
  static rimvale::Journal decode(const Json& json);
};

#endif  // TARVIK_RIMVALECORE_REMOVAL_JOURNAL_H_
