/*
 * Compares, hashes and codes as JSON two small records: one of a kind, a line number and a text,
 * the other of a rule and a file. Texts are compared by canonical equivalence, kind and line
 * exactly. A field hashed here must also count in equality, or equal hits could hash apart.
 */
#include "TarvikCore/startup/traits.h"

#include "base/canonical_text.h"
#include "base/hash.h"

namespace tarvik {

bool operator==(const TraitHit& a, const TraitHit& b) {
  return a.kind == b.kind && a.line == b.line && base::sameText(a.text, b.text);
}

bool operator==(const FileRuleHit& a, const FileRuleHit& b) {
  return base::sameText(a.rule, b.rule) && base::sameText(a.file, b.file);
}

}  // namespace tarvik

using tarvik::FileRuleHit;
using tarvik::TraitHit;

std::size_t std::hash<TraitHit>::operator()(const TraitHit& hit) const {
  // The kind goes in as its raw text, not its number, so reordering the enumerators does not alter
  // the hash.
  std::size_t seed = base::hashAll(base::rawText(hit.kind), hit.line);
  base::hashText(seed, hit.text);
  return seed;
}

std::size_t std::hash<FileRuleHit>::operator()(const FileRuleHit& hit) const {
  std::size_t seed = 0;
  base::hashText(seed, hit.rule);
  base::hashText(seed, hit.file);
  return seed;
}

base::Json base::JsonCoding<TraitHit>::encode(const TraitHit& hit) {
  return JsonObjectWriter()
      .field("kind", hit.kind)
      .field("line", hit.line)
      .field("text", hit.text)
      .take();
}

TraitHit base::JsonCoding<TraitHit>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return TraitHit{.kind = reader.required<tarvik::Reason::Kind>("kind"),
                  .line = reader.required<std::int64_t>("line"),
                  .text = reader.required<std::string>("text")};
}

base::Json base::JsonCoding<FileRuleHit>::encode(const FileRuleHit& hit) {
  return JsonObjectWriter().field("rule", hit.rule).field("file", hit.file).take();
}

// Neither key has a fallback: a hit lacking one fails, and with it the StartupItem whose ruleHits
// hold it.
FileRuleHit base::JsonCoding<FileRuleHit>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return FileRuleHit{.rule = reader.required<std::string>("rule"),
                     .file = reader.required<std::string>("file")};
}
