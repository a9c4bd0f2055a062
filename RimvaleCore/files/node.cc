/*
 * Hashes a Node and converts it to and from JSON. The hash, `encode` and `decode` name the same
 * ten fields that the node's `operator==` compares, so a new field that counts for equality has to
 * be added in all four places.
 */
#include "RimvaleCore/files/node.h"

#include "base/hash.h"

using rimvale::Node;

// Hashing a field that equality skips would let two equal nodes land in different buckets.
std::size_t std::hash<Node>::operator()(const Node& node) const {
  return base::hashAll(node.path, std::string_view(base::rawText(node.kind)), node.bytes,
                       node.fileID, node.modified, node.created, node.owner, node.mode, node.device,
                       node.special);
}

base::Json base::JsonCoding<Node>::encode(const Node& node) {
  Json json = JsonObjectWriter()
                  .field("path", node.path)
                  .field("kind", node.kind)
                  .field("bytes", node.bytes)
                  .field("fileID", node.fileID)
                  .field("modified", node.modified)
                  .field("created", node.created)
                  .field("owner", node.owner)
                  .field("mode", node.mode)
                  .field("device", node.device)
                  .take();
  // An ordinary node therefore has nine keys.
  if (node.special) json["special"] = true;
  return json;
}

Node base::JsonCoding<Node>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // `statusChanged` takes its default, so a decoded node has none, yet still equals the node that
  // was encoded.
  return Node{.path = reader.required<rimvale::ItemPath>("path"),
              .kind = reader.required<Node::Kind>("kind"),
              .bytes = reader.required<std::int64_t>("bytes"),
              .fileID = reader.required<std::uint64_t>("fileID"),
              .modified = reader.required<Date>("modified"),
              .created = reader.required<Date>("created"),
              .owner = reader.required<std::uint32_t>("owner"),
              .mode = reader.required<std::uint16_t>("mode"),
              .device = reader.required<std::int32_t>("device"),
              .special = reader.optional<bool>("special").value_or(false)};
}
