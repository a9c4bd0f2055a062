/*
 * Puts the content memo in front of a wrapped matcher and trait reader, which are asked only when
 * no answer is remembered.
 */
#include "TarvikCore/startup/one_look_memo.h"

namespace tarvik {

std::optional<std::vector<RuleHit>> OneLookMatcher::matchHeld(
    std::span<const std::uint8_t> bytes) const {
  return answers_.answer(bytes, [this, bytes] { return matcher_->matchHeld(bytes); });
}

std::optional<std::vector<TraitHit>> OneLookTraits::traits(const base::Bytes& bytes) const {
  return answers_.answer(bytes, [this, &bytes] { return traits_->traits(bytes); });
}

}  // namespace tarvik
