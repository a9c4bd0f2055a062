#ifndef TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_READER_H_
#define TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_READER_H_

#include "TarvikCore/access/grant_coverage.h"
#include "base/date.h"
#include "mac-adapters/access/privacy_files.h"

namespace tarvik {

// Reads the three stores one after the other, asking `files.get` exactly once for each: the
// Mac-wide database (for every account), the account's database (for this account) and the
// location list.
GrantRead readAccess(const PrivacyFiles& files, base::Date at);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_ACCESS_ACCESS_READER_H_
