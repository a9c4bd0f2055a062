#ifndef TARVIK_TARVIK_MODEL_TRUST_ASK_H_
#define TARVIK_TARVIK_MODEL_TRUST_ASK_H_

// The pending request to trust startup entries, shown by the trust sheet.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TarvikCore/verdicts/startup_entry.h"
#include "base/uuid.h"

namespace tarvik {

struct TrustAsk {
  base::UUID id;                      // fresh for every ask
  std::vector<StartupEntry> entries;  // what the answer trusts
  std::vector<StartupEntry> left;     // same program, left out as suspicious; never trusted

  // Exactly one entry, worked out `suspicious`: it is pinned alone when the user confirms.
  bool isSingleSuspicious() const;
  // How many files the entries' items pin.
  std::int64_t pinnedFileCount() const;
  // Some entry's worked verdict says it hands a file over to another tool.
  bool handsOver() const;
  // The interpreter's file name of the first entry whose interpreter lies in Homebrew.
  std::optional<std::string> homebrewInterpreter() const;

  friend bool operator==(const TrustAsk&, const TrustAsk&) = default;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIK_MODEL_TRUST_ASK_H_
