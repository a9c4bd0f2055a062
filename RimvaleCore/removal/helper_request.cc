/*
 * Builds trash requests from found matches and moves requests between their struct and compact
 * JSON text. A request goes out through toWire and encode and comes back through fromWire and
 * decode, so the keys in encode and decode have to stay the same.
 */
#include "RimvaleCore/removal/helper_request.h"

#include "base/hash.h"

using rimvale::HelperRequest;
using rimvale::HelperVerb;

// The recorded facts come from the match's node, so the receiver can compare the item on disk with
// the one found; label and receipt stay empty. The time is turned into seconds since 1970, unlike
// the journal's dates, which count from 2001.
HelperRequest HelperRequest::trash(const Match& match, std::string bundleID) {
  return HelperRequest{.verb = HelperVerb::trash,
                       .bundleID = std::move(bundleID),
                       .path = match.path.string(),
                       .fileID = match.node.fileID,
                       .bytes = match.node.bytes,
                       .modified = match.node.modified.unixSeconds()};
}

std::string HelperRequest::toWire() const { return base::compactJson(base::toJson(*this)); }

std::optional<HelperRequest> HelperRequest::fromWire(std::string_view wire) {
  if (wire.size() > kWireLimit) return std::nullopt;
  return base::parseJsonAs<HelperRequest>(wire);
}

// Equal requests hash alike because no field outside the defaulted == takes part.
std::size_t std::hash<HelperRequest>::operator()(const HelperRequest& request) const {
  return base::hashAll(request.verb, request.bundleID, request.path, request.label, request.receipt,
                       request.fileID, request.bytes, request.modified);
}

base::Json base::JsonCoding<HelperRequest>::encode(const HelperRequest& request) {
  return JsonObjectWriter()
      .field("verb", request.verb)
      .field("bundleID", request.bundleID)
      .field("path", request.path)
      .field("label", request.label)
      .field("receipt", request.receipt)
      .field("fileID", request.fileID)
      .field("bytes", request.bytes)
      .field("modified", request.modified)
      .take();
}

HelperRequest base::JsonCoding<HelperRequest>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // Whether the fields suit the verb is not tested here: {"verb":"trash","bundleID":"a.b"} decodes
  // with an empty path.
  return HelperRequest{.verb = reader.required<HelperVerb>("verb"),
                       .bundleID = reader.required<std::string>("bundleID"),
                       .path = reader.optional<std::string>("path"),
                       .label = reader.optional<std::string>("label"),
                       .receipt = reader.optional<std::string>("receipt"),
                       .fileID = reader.optional<std::uint64_t>("fileID"),
                       .bytes = reader.optional<std::int64_t>("bytes"),
                       .modified = reader.optional<double>("modified")};
}
