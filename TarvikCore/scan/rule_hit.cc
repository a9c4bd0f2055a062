#include "TarvikCore/scan/rule_hit.h"

#include "TarvikCore/common/canonical_text.h"

namespace tarvik {

bool operator==(const RuleHit& a, const RuleHit& b) {
  return sameText(a.rule, b.rule) && sameText(a.family, b.family) && sameText(a.author, b.author) &&
         sameText(a.source, b.source);
}

}  // namespace tarvik

using tarvik::RuleHit;

std::size_t std::hash<RuleHit>::operator()(const RuleHit& hit) const {
  std::size_t seed = 0;
  tarvik::hashText(seed, hit.rule);
  tarvik::hashText(seed, hit.family);
  tarvik::hashText(seed, hit.author);
  tarvik::hashText(seed, hit.source);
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

RuleHit base::JsonCoding<RuleHit>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return RuleHit{.rule = reader.required<std::string>("rule"),
                 .family = reader.optional<std::string>("family"),
                 .author = reader.optional<std::string>("author"),
                 .source = reader.optional<std::string>("source")};
}
