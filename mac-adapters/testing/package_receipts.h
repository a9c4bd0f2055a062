#ifndef TARVIK_MAC_ADAPTERS_TESTING_PACKAGE_RECEIPTS_H_
#define TARVIK_MAC_ADAPTERS_TESTING_PACKAGE_RECEIPTS_H_

// The chosen Mac's installer receipts, Apple's left out, for the leftover finder: `PkgUtil`'s
// three calls of the package tool, each run through `tools` as the Mac runs it (its standard
// error to the null device, its exit status not looked at; a run that gives no answer reads as
// empty output; each keeps up to PkgUtil::kAnswerLimit, and one whose output was cut short
// there reads as unreadable). Each receipt's record is named in the Mac's receipts folder,
// `roots.receipts`.

#include <vector>

#include "RimvaleCore/files/roots.h"
#include "RimvaleCore/leftovers/receipts.h"
#include "mac-adapters/checks/mac_tools.h"

namespace tarvik {

std::vector<rimvale::Receipt> macReceipts(const MacTools& tools, const rimvale::Roots& roots);

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_TESTING_PACKAGE_RECEIPTS_H_
