#ifndef TARVIK_TARVIKCORE_ACCESS_ACCESS_BOARD_H_
#define TARVIK_TARVIKCORE_ACCESS_ACCESS_BOARD_H_

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RimvaleCore/apps/last_seen.h"
#include "RimvaleCore/files/item_path.h"
#include "TarvikCore/access/access_facts.h"
#include "TarvikCore/access/access_kind.h"
#include "TarvikCore/access/grant.h"
#include "TarvikCore/access/grant_coverage.h"
#include "base/date.h"
#include "base/enum_table.h"

namespace tarvik {

// Something about an entry that the user may want to know.
struct AccessFlag {
  enum class Case {
    appGone,            // the grant allows the use, but no program for its client was found
    notOpened,          // the grant allows the use and the app was last opened long ago
    signedDifferently,  // the program found no longer meets the grant's code requirement
    byOrganisation,     // the grant was set by an organisation's profile
    byMacOS,            // macOS allowed the use by its own rules
  };
  Case flag;
  base::Date since = {};  // `notOpened` only: when the app was last opened

  static AccessFlag of(Case flag) { return {.flag = flag}; }
  static AccessFlag notOpened(base::Date since) {
    return {.flag = Case::notOpened, .since = since};
  }

  // An entry with this flag belongs under `needsLook`.
  bool needsLook() const;
  // An entry with this flag counts toward the board's `flagged` total.
  bool counted() const;

  friend bool operator==(const AccessFlag&, const AccessFlag&) = default;
};

// Where an entry stands.
enum class AccessStanding {
  canAsk,      // the app declares it may ask; the grants could not be read
  neverAsked,  // the app declares it may ask; the grants were read and hold no answer for it
  allowed,     // a grant allows the use
  notAllowed,  // a grant refuses the use
  running,     // a program reading key presses now (keyboard tab only)
};

// One row of a tab.
struct AccessEntry {
  std::string name;
  std::optional<rimvale::ItemPath> app = {};  // the app or program on disk, when known
  std::optional<GrantClient> client = {};     // none for entries that do not come from a grant
  AccessStanding standing;
  std::optional<base::Date> changed = {};  // when the grant was last changed
  std::optional<GrantSetBy> setBy = {};
  std::optional<std::string> why = {};  // the app's declared usage text for the kind
  std::optional<rimvale::LastSeen> lastSeen = {};
  // What the allowing grants name as their target, without repeats.
  std::vector<std::string> targets = {};
  std::vector<AccessFlag> flags = {};        // in the order they were set
  bool live = false;                         // reads key presses now (keyboard tab only)
  bool everyFile = false;                    // a grant to read every file
  bool isTarvik = false;                     // the client is this application itself
  std::optional<ProgramSigner> signer = {};  // `running` entries only

  // The standing's case name, "|", "true" or "false" for `everyFile`, "|", then the client's
  // text, else the app's path, else the name.
  std::string id() const;
  bool needsLook() const;

  friend bool operator==(const AccessEntry&, const AccessEntry&) = default;
};

// The sections of a tab, in the order the screen shows them.
enum class AccessSectionKind {
  needsLook,    // grant entries with a flag that needs a look
  readingKeys,  // programs reading key presses now (keyboard tab only)
  everyFile,    // the other grant entries for reading every file
  allowed,      // the other grant entries that allow the use
  notAllowed,   // the other grant entries that refuse it
  neverAsked,   // declaring apps without a grant, when the grants were read
  canAsk,       // declaring apps without a grant, when the grants could not be read
};

// How reading the grants of a tab's kind went: one case for `read` (with its scope) and one
// for each failure of GrantCoverage.
struct AccessReading {
  enum class Case { read, off, locked, refused, link, unknownLayout, noFullDiskAccess };
  Case reading = Case::off;
  GrantScope scope = GrantScope::everyAccount;  // `read` only

  static AccessReading read(GrantScope scope) { return {.reading = Case::read, .scope = scope}; }
  static AccessReading of(Case reading) { return {.reading = reading}; }
  // The reading of a store whose coverage is `coverage`, with `scope` when it was read.
  static AccessReading of(const GrantCoverage& coverage, GrantScope scope);

  bool isRead() const { return reading == Case::read; }

  // Same case, and for `read` the same scope.
  friend bool operator==(const AccessReading& a, const AccessReading& b) {
    return a.reading == b.reading && (a.reading != Case::read || a.scope == b.scope);
  }
};

// The access picture of one kind.
struct AccessTab {
  AccessKind kind;
  AccessReading reading;
  // Six keys when built: needsLook, readingKeys, everyFile, allowed, notAllowed and one of
  // neverAsked and canAsk; each list sorted by name.
  std::map<AccessSectionKind, std::vector<AccessEntry>> sections;
  int allowed = 0;             // grant entries that allow the use, in any section
  int notAllowed = 0;          // grant entries that refuse it
  int canAsk = 0;              // apps that declare the kind, with or without a grant
  int unreadable = 0;          // answers of the kind's read stores that could not be sorted
  bool foldersLocked = false;  // files only: Mac-wide grants read, the account's list locked

  // The section's list; empty when the tab has no such section.
  const std::vector<AccessEntry>& section(AccessSectionKind kind) const;
  // Every section is empty.
  bool isEmpty() const;
};

// The whole access picture: one tab per kind.
struct AccessBoard {
  std::map<AccessKind, AccessTab> tabs;
  base::Date at = {};  // when the grants were read
  int flagged = 0;     // distinct programs with a counted flag in some tab's `needsLook` section
  std::optional<AccessKind> firstFlagged = {};  // the first kind whose tab has such an entry
  bool onlyGone = true;  // no `needsLook` section holds an entry flagged `notOpened`

  // Some tab's grants were read.
  bool read() const;
  // The tab of the kind; a board built by AccessList::merge has one for every kind.
  const AccessTab& tab(AccessKind kind) const;
};

}  // namespace tarvik

template <>
struct base::EnumTable<tarvik::AccessStanding> {
  using K = tarvik::AccessStanding;
  static constexpr std::array entries{
      std::pair{K::canAsk, std::string_view("canAsk")},
      std::pair{K::neverAsked, std::string_view("neverAsked")},
      std::pair{K::allowed, std::string_view("allowed")},
      std::pair{K::notAllowed, std::string_view("notAllowed")},
      std::pair{K::running, std::string_view("running")},
  };
};

template <>
struct base::EnumTable<tarvik::AccessSectionKind> {
  using K = tarvik::AccessSectionKind;
  static constexpr std::array entries{
      std::pair{K::needsLook, std::string_view("needsLook")},
      std::pair{K::readingKeys, std::string_view("readingKeys")},
      std::pair{K::everyFile, std::string_view("everyFile")},
      std::pair{K::allowed, std::string_view("allowed")},
      std::pair{K::notAllowed, std::string_view("notAllowed")},
      std::pair{K::neverAsked, std::string_view("neverAsked")},
      std::pair{K::canAsk, std::string_view("canAsk")},
  };
};

#endif  // TARVIK_TARVIKCORE_ACCESS_ACCESS_BOARD_H_
