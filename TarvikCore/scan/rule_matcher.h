#ifndef TARVIK_TARVIKCORE_SCAN_RULE_MATCHER_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_MATCHER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "TarvikCore/scan/rule_hit.h"

namespace tarvik {

// A run of a file's bytes and where in the file it starts.
struct FilePart {
  std::int64_t offset = 0;
  std::span<const std::uint8_t> bytes;
};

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

  // Matches a file of `size` bytes of which only `parts` were read (in order of offset, none
  // overlapping another) as that file: a rule's conditions judge the file, so its size is
  // `size` and offsets are the file's; a pattern is found within one part. One hit per matching
  // rule, answered as `match` answers. By default each part is matched alone and the hits are
  // merged, each rule once, which is right only for matchers that look at patterns alone.
  virtual std::optional<std::vector<RuleHit>> matchFile(std::span<const FilePart> parts,
                                                        std::int64_t size) const;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_MATCHER_H_
