/*
 * Gives owners equality, a hash and a JSON form, all over the same five fields. Equality treats
 * canonically equivalent texts as the same, so the hash must treat the name and identifier alike,
 * or equal owners could land in different buckets. A field added to one of these functions belongs
 * in the others too.
 */
#include "TarvikCore/startup/owner.h"

#include "base/canonical_text.h"
#include "base/hash.h"

namespace tarvik {

bool operator==(const Owner& a, const Owner& b) {
  return a.kind == b.kind && base::sameText(a.name, b.name) &&
         base::sameText(a.bundleID, b.bundleID) && a.path == b.path && a.how == b.how;
}

}  // namespace tarvik

using tarvik::Owner;

std::size_t std::hash<Owner>::operator()(const Owner& owner) const {
  std::size_t seed = base::hashAll(base::rawText(owner.kind));
  base::hashText(seed, owner.name);
  base::hashText(seed, owner.bundleID);
  base::hashCombine(seed, owner.path);
  base::hashCombine(seed, base::rawText(owner.how));
  return seed;
}

base::Json base::JsonCoding<Owner>::encode(const Owner& owner) {
  return JsonObjectWriter()
      .field("kind", owner.kind)
      .field("name", owner.name)
      .field("bundleID", owner.bundleID)
      .field("path", owner.path)
      .field("how", owner.how)
      .take();
}

// The keys must match those `encode` writes, or a stored owner no longer reads back.
Owner base::JsonCoding<Owner>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return Owner{.kind = reader.required<Owner::Kind>("kind"),
               .name = reader.required<std::string>("name"),
               .bundleID = reader.optional<std::string>("bundleID"),
               .path = reader.optional<rimvale::ItemPath>("path"),
               .how = reader.required<Owner::How>("how")};
}
