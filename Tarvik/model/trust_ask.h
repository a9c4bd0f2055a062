#ifndef TARVIK_TARVIK_MODEL_TRUST_ASK_H_
#define TARVIK_TARVIK_MODEL_TRUST_ASK_H_

// The pending request to trust startup entries, shown by the trust sheet.

#include <vector>

#include "TarvikCore/verdicts/startup_entry.h"
#include "base/uuid.h"

namespace tarvik {

struct TrustAsk {
  base::UUID id;                      // fresh for every ask
  std::vector<StartupEntry> entries;  // what the answer trusts
  std::vector<StartupEntry> left;     // same program, left out as suspicious; never trusted

  friend bool operator==(const TrustAsk&, const TrustAsk&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_TRUST_ASK_H_
