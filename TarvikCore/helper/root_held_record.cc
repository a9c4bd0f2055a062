#include "TarvikCore/helper/root_held_record.h"

#include "base/hash.h"

using tarvik::RootHeldRecord;

std::size_t std::hash<RootHeldRecord>::operator()(const RootHeldRecord& record) const {
  return base::hashAll(record.original, record.sha256, record.mode, record.stoppedLabel);
}

base::Json base::JsonCoding<RootHeldRecord>::encode(const RootHeldRecord& record) {
  return JsonObjectWriter()
      .field("original", record.original)
      .field("sha256", record.sha256)
      .field("mode", record.mode)
      .field("stoppedLabel", record.stoppedLabel)
      .take();
}

RootHeldRecord base::JsonCoding<RootHeldRecord>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return RootHeldRecord{.original = reader.required<std::string>("original"),
                        .sha256 = reader.required<std::string>("sha256"),
                        .mode = reader.required<std::uint16_t>("mode"),
                        .stoppedLabel = reader.optional<std::string>("stoppedLabel")};
}
