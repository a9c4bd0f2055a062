/*
 * Builds a skip's catalog key from its raw text: noRoom gives "skip.noRoom".
 */
#include "TarvikCore/holding/hold_skip.h"

namespace tarvik {

std::string textKey(HoldSkip skip) {
  if (skip == HoldSkip::needsAdmin) return "skip.admin";
  return "skip." + std::string(base::rawText(skip));
}

}  // namespace tarvik
