/*
 * Matches a file's parts one by one and merges the hits in order of first appearance. One part
 * that cannot be matched voids the whole answer, hits already found included.
 */
#include "TarvikCore/scan/rule_matcher.h"

#include <algorithm>

namespace tarvik {

std::optional<std::vector<RuleHit>> RuleMatcher::matchFile(std::span<const FilePart> parts,
                                                           std::int64_t /*size*/) const {
  std::vector<RuleHit> merged;
  for (const FilePart& part : parts) {
    std::optional<std::vector<RuleHit>> hits = match(part.bytes);
    if (!hits) return std::nullopt;
    for (RuleHit& hit : *hits)
      if (std::find(merged.begin(), merged.end(), hit) == merged.end())
        merged.push_back(std::move(hit));
  }
  return merged;
}

}  // namespace tarvik
