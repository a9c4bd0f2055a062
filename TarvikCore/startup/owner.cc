#include "TarvikCore/startup/owner.h"

#include "base/hash.h"

using tarvik::Owner;

std::size_t std::hash<Owner>::operator()(const Owner& owner) const {
  return base::hashAll(base::rawText(owner.kind), owner.name, owner.bundleID, owner.path,
                       base::rawText(owner.how));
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

Owner base::JsonCoding<Owner>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return Owner{.kind = reader.required<Owner::Kind>("kind"),
               .name = reader.required<std::string>("name"),
               .bundleID = reader.optional<std::string>("bundleID"),
               .path = reader.optional<rimvale::ItemPath>("path"),
               .how = reader.required<Owner::How>("how")};
}
