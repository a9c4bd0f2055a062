#ifndef TARVIK_TARVIKCORE_ACCESS_GRANT_COVERAGE_H_
#define TARVIK_TARVIKCORE_ACCESS_GRANT_COVERAGE_H_

#include <map>
#include <vector>

#include "TarvikCore/access/access_kind.h"
#include "TarvikCore/access/grant.h"
#include "base/date.h"

namespace tarvik {

// What one reading of one store gave.
struct GrantCoverage {
  enum class Case {
    read,              // the store was read: `grantList` and `unreadable` hold what it said
    locked,            // the store is not read on this macOS version
    refused,           // the file could not be opened or read
    link,              // the file is a symbolic link, which is never followed
    unknownLayout,     // the file was read but has not the expected layout
    noFullDiskAccess,  // the application lacks Full Disk Access
    off,               // reading grants is switched off
  };

  Case state = Case::off;
  std::vector<Grant> grantList = {};
  // Per kind, the answers that could not be sorted into allowed or not allowed; kinds without
  // such answers have no entry.
  std::map<AccessKind, int> unreadable = {};

  static GrantCoverage read(std::vector<Grant> grants, std::map<AccessKind, int> unreadable) {
    return {
        .state = Case::read, .grantList = std::move(grants), .unreadable = std::move(unreadable)};
  }
  static GrantCoverage of(Case state) { return {.state = state}; }

  bool isRead() const { return state == Case::read; }
  // The grants of a read store; empty for every other state.
  const std::vector<Grant>& grants() const { return grantList; }

  friend bool operator==(const GrantCoverage&, const GrantCoverage&) = default;
};

// One reading of all three stores.
struct GrantRead {
  base::Date at;
  GrantCoverage macWide;
  GrantCoverage account;
  GrantCoverage location;

  const GrantCoverage& coverage(GrantStore store) const;
  // A reading whose three stores are all `off`.
  static GrantRead off(base::Date at);

  friend bool operator==(const GrantRead&, const GrantRead&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_ACCESS_GRANT_COVERAGE_H_
