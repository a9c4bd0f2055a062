#ifndef TARVIK_TARVIKCORE_SCAN_RULE_MATCHER_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_MATCHER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "TarvikCore/scan/rule_hit.h"

namespace tarvik {

// Matches bytes against the installed rules. Implementations may be called from several threads
// at once and never throw.
class RuleMatcher {
 public:
  virtual ~RuleMatcher() = default;

  // One hit per matching rule, in the order the rules engine reports them; an empty list when
  // no rule matched. Nothing when the bytes could not be matched at all (no scanner, a failed
  // or timed-out scan): callers count such bytes as unread, not as clean.
  // The bytes may be a file's own pages (see FileView).
  virtual std::optional<std::vector<RuleHit>> match(std::span<const std::uint8_t> bytes) const = 0;
  // The same for bytes this process holds in its own memory, never a file's pages, which no
  // file that shrinks can take away while they are matched (so nothing need guard the match).
  virtual std::optional<std::vector<RuleHit>> matchHeld(std::span<const std::uint8_t> bytes) const {
    return match(bytes);
  }
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_MATCHER_H_
