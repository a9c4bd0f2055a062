/*
 * Hashes a PinFile and turns it to and from JSON. The hash and both JSON directions name the
 * fields one by one, while equality is defaulted, so a new field has to be added here by hand.
 */
#include "TarvikCore/startup/pin_file.h"

#include "base/hash.h"

using tarvik::PinFile;

std::size_t std::hash<PinFile>::operator()(const PinFile& file) const {
  std::size_t seed = base::hashAll(file.path, base::rawText(file.role), file.link.has_value());
  // An absent link adds nothing more; the flag mixed in above already records that.
  if (file.link) base::hashCombine(seed, *file.link);
  base::hashCombine(seed, file.byPathOnly);
  return seed;
}

base::Json base::JsonCoding<PinFile>::encode(const PinFile& file) {
  return JsonObjectWriter()
      .field("path", file.path)
      .field("role", file.role)
      .field("link", file.link)
      .field("byPathOnly", file.byPathOnly)
      .take();
}

PinFile base::JsonCoding<PinFile>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return PinFile{.path = reader.required<rimvale::ItemPath>("path"),
                 .role = reader.required<PinFile::Role>("role"),
                 .link = reader.optional<rimvale::ItemPath>("link"),
                 .byPathOnly = reader.required<bool>("byPathOnly")};
}
