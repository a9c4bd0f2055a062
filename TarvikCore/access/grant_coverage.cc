/*
 * Finds the reading of a given store within a GrantRead, returned by reference and so valid only
 * as long as that object, and builds the all-off reading.
 */
#include "TarvikCore/access/grant_coverage.h"

namespace tarvik {

const GrantCoverage& GrantRead::coverage(GrantStore store) const {
  switch (store) {
    case GrantStore::macWide:
      return macWide;
    case GrantStore::account:
      return account;
    case GrantStore::location:
      return location;
  }
  return macWide;
}

GrantRead GrantRead::off(base::Date at) {
  const GrantCoverage none = GrantCoverage::of(GrantCoverage::Case::off);
  return {.at = at, .macWide = none, .account = none, .location = none};
}

}  // namespace tarvik
