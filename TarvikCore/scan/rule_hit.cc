/*
 * Compares, hashes and codes rule hits as JSON. Equality and hash go over the same four fields
 * with the matching text helpers, and must stay in step: equal hits have to hash alike, or
 * unordered containers would hold duplicates.
 */
#include "TarvikCore/scan/rule_hit.h"

#include "base/canonical_text.h"

namespace tarvik {

bool operator==(const RuleHit& a, const RuleHit& b) {
  return base::sameText(a.rule, b.rule) && base::sameText(a.family, b.family) &&
         base::sameText(a.author, b.author) && base::sameText(a.source, b.source);
}

}  // namespace tarvik

using tarvik::RuleHit;

std::size_t std::hash<RuleHit>::operator()(const RuleHit& hit) const {
  // Each call mixes its field into the same seed, so the fields must go in one fixed order.
  std::size_t seed = 0;
  base::hashText(seed, hit.rule);
  base::hashText(seed, hit.family);
  base::hashText(seed, hit.author);
  base::hashText(seed, hit.source);
  return seed;
}

base::Json base::JsonCoding<RuleHit>::encode(const RuleHit& hit) {
  return JsonObjectWriter()
      .field("rule", hit.rule)
      .field("family", hit.family)
      .field("author", hit.author)
      .field("source", hit.source)
      .take();
}

// Only the rule's name must be present; a hit without the other three still decodes.
RuleHit base::JsonCoding<RuleHit>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return RuleHit{.rule = reader.required<std::string>("rule"),
                 .family = reader.optional<std::string>("family"),
                 .author = reader.optional<std::string>("author"),
                 .source = reader.optional<std::string>("source")};
}
