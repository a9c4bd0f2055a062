#ifndef TARVIK_TARVIKCORE_SCAN_RULE_HIT_H_
#define TARVIK_TARVIKCORE_SCAN_RULE_HIT_H_

#include <cstddef>
#include <optional>
#include <string>

#include "base/json.h"

namespace tarvik {

// One rule that matched some bytes, with what the rule's metadata says about it.
struct RuleHit {
  std::string rule;                     // the rule's identifier
  std::optional<std::string> family{};  // the malware family the rule names
  std::optional<std::string> author{};  // the rule's author
  std::optional<std::string> source{};  // the short id of the rule set it came from

  // All four fields; texts by canonical equivalence.
  friend bool operator==(const RuleHit& a, const RuleHit& b);
};

}  // namespace tarvik

// `rule`, then for each optional field a presence flag and its text.
template <>
struct std::hash<tarvik::RuleHit> {
  std::size_t operator()(const tarvik::RuleHit& hit) const;
};

// JSON form: "rule" (required), "family", "author", "source" (left out when absent, read as
// absent when missing or null).
template <>
struct base::JsonCoding<tarvik::RuleHit> {
  static Json encode(const tarvik::RuleHit& hit);
  static tarvik::RuleHit decode(const Json& json);
};

#endif  // TARVIK_TARVIKCORE_SCAN_RULE_HIT_H_
