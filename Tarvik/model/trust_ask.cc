/*
 * Answers questions about a trust request by scanning `entries` afresh on each call; nothing is
 * cached, and the left-out entries are not consulted.
 */
#include "Tarvik/model/trust_ask.h"

#include <algorithm>

namespace tarvik {

bool TrustAsk::isSingleSuspicious() const {
  // The size test comes first because `front()` on an empty vector is undefined.
  return entries.size() == 1 && entries.front().worked.level == Level::suspicious;
}

std::int64_t TrustAsk::pinnedFileCount() const {
  std::int64_t files = 0;
  for (const StartupEntry& entry : entries)
    files += static_cast<std::int64_t>(entry.item.pinFiles.size());
  return files;
}

bool TrustAsk::handsOver() const {
  return std::ranges::any_of(entries, [](const StartupEntry& entry) {
    return std::ranges::any_of(entry.worked.reasons, [](const Reason& reason) {
      return reason.kind == Reason::Kind::handsOver;
    });
  });
}

std::optional<std::string> TrustAsk::homebrewInterpreter() const {
  const auto found = std::ranges::find_if(
      entries, [](const StartupEntry& entry) { return entry.item.interpreterInHomebrew; });
  // The first match decides alone: without an interpreter path it gives nothing, even if a later
  // entry has one.
  if (found == entries.end() || !found->item.interpreterPath) return std::nullopt;
  return found->item.interpreterPath->name();
}

}  // namespace tarvik
