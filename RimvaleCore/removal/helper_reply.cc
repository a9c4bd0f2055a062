/*
 * Moves a helper's answer between its struct and compact JSON text. toWire and fromWire only wrap
 * the base JSON helpers, while encode and decode at the end hold the actual key names, so a key
 * changed in one must change in the other.
 */
#include "RimvaleCore/removal/helper_reply.h"

#include "RimvaleCore/removal/helper_request.h"
#include "base/hash.h"

using rimvale::HelperRefusal;
using rimvale::HelperReply;

std::string HelperReply::toWire() const { return base::compactJson(base::toJson(*this)); }

std::optional<HelperReply> HelperReply::fromWire(std::string_view wire) {
  // Tested before the parse, so an oversized text is never parsed; a text of exactly 65536 bytes
  // still passes.
  if (wire.size() > HelperRequest::kWireLimit) return std::nullopt;
  return base::parseJsonAs<HelperReply>(wire);
}

std::size_t std::hash<HelperReply>::operator()(const HelperReply& reply) const {
  return base::hashAll(reply.refusal, reply.trashed, reply.size, reply.version, reply.detail);
}

base::Json base::JsonCoding<HelperReply>::encode(const HelperReply& reply) {
  return JsonObjectWriter()
      .field("refusal", reply.refusal)
      .field("trashed", reply.trashed)
      .field("size", reply.size)
      .field("version", reply.version)
      .field("detail", reply.detail)
      .take();
}

HelperReply base::JsonCoding<HelperReply>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // No field is required, so {} decodes to a reply whose ok() is true.
  return HelperReply{.refusal = reader.optional<HelperRefusal>("refusal"),
                     .trashed = reader.optional<std::string>("trashed"),
                     .size = reader.optional<std::int64_t>("size"),
                     .version = reader.optional<std::string>("version"),
                     .detail = reader.optional<std::string>("detail")};
}
