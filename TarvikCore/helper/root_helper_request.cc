/*
 * Turns a request for the helper into a JSON object and back, and hashes it. Encoding and decoding
 * use the same nine keys. Whether the optional fields suit the verb is not checked here, so a hold
 * without a path still decodes.
 */
#include "TarvikCore/helper/root_helper_request.h"

#include "base/hash.h"

using tarvik::RootHelperRequest;
using tarvik::RootHelperVerb;

std::size_t std::hash<RootHelperRequest>::operator()(const RootHelperRequest& request) const {
  // A field left out here would still compile, but requests differing only in that field would
  // then share a hash.
  return base::hashAll(request.verb, request.id, request.path, request.label, request.fileID,
                       request.bytes, request.modified, request.sha256, request.mode);
}

base::Json base::JsonCoding<RootHelperRequest>::encode(const RootHelperRequest& request) {
  return JsonObjectWriter()
      .field("verb", request.verb)
      .field("id", request.id)
      .field("path", request.path)
      .field("label", request.label)
      .field("fileID", request.fileID)
      .field("bytes", request.bytes)
      .field("modified", request.modified)
      .field("sha256", request.sha256)
      .field("mode", request.mode)
      .take();
}

RootHelperRequest base::JsonCoding<RootHelperRequest>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  // Only the verb is required, as a request means nothing without one; every other field comes out
  // as an empty optional.
  return RootHelperRequest{.verb = reader.required<RootHelperVerb>("verb"),
                           .id = reader.optional<std::string>("id"),
                           .path = reader.optional<std::string>("path"),
                           .label = reader.optional<std::string>("label"),
                           .fileID = reader.optional<std::uint64_t>("fileID"),
                           .bytes = reader.optional<std::int64_t>("bytes"),
                           .modified = reader.optional<double>("modified"),
                           .sha256 = reader.optional<std::string>("sha256"),
                           .mode = reader.optional<std::uint16_t>("mode")};
}
