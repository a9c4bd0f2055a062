/*
 * Turns a helper's reply into a JSON object and back, and hashes it. All three functions go
 * through the same six fields, so a new field needs adding in each of them.
 */
#include "TarvikCore/helper/root_helper_reply.h"

#include "base/hash.h"

using tarvik::RootHelperRefusal;
using tarvik::RootHelperReply;

std::size_t std::hash<RootHelperReply>::operator()(const RootHelperReply& reply) const {
  return base::hashAll(reply.refusal, reply.held, reply.sha256, reply.mode, reply.version,
                       reply.detail);
}

base::Json base::JsonCoding<RootHelperReply>::encode(const RootHelperReply& reply) {
  return JsonObjectWriter()
      .field("refusal", reply.refusal)
      .field("held", reply.held)
      .field("sha256", reply.sha256)
      .field("mode", reply.mode)
      .field("version", reply.version)
      .field("detail", reply.detail)
      .take();
}

RootHelperReply base::JsonCoding<RootHelperReply>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // No key is required, so an object without "refusal" decodes to a reply whose ok() is true.
  // Designated initializers must keep the order in which the struct declares its members.
  return RootHelperReply{.refusal = reader.optional<RootHelperRefusal>("refusal"),
                         .held = reader.optional<std::string>("held"),
                         .sha256 = reader.optional<std::string>("sha256"),
                         .mode = reader.optional<std::uint16_t>("mode"),
                         .version = reader.optional<std::string>("version"),
                         .detail = reader.optional<std::string>("detail")};
}
