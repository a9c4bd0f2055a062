/*
 * Hashes trusted items and their pinned files and turns both to and from JSON. An item goes
 * through the same steps as its files, which are hashed and coded by their own functions. Encoder
 * and decoder must use the same field names, since nothing here ties one to the other.
 */
#include "TarvikCore/trust/trusted_item.h"

#include "base/hash.h"

using tarvik::PinnedFile;
using tarvik::TrustedItem;

// Takes in the same fields that the defaulted equality compares, so equal files hash alike.
std::size_t std::hash<PinnedFile>::operator()(const PinnedFile& file) const {
  std::size_t seed = base::hashAll(file.path, base::rawText(file.role), file.bytes, file.sha256);
  base::hashOptional(seed, file.link);
  base::hashOptional(seed, file.byPathOnly);
  return seed;
}

std::size_t std::hash<TrustedItem>::operator()(const TrustedItem& item) const {
  std::size_t seed = base::hashAll(item.id, item.name, item.trusted, static_cast<int>(item.level),
                                   item.reasons.size());
  for (const auto kind : item.reasons) base::hashCombine(seed, base::rawText(kind));
  // The count marks where the reasons end and the files begin, so that the two runs of values do
  // not blend into each other.
  base::hashCombine(seed, item.files.size());
  for (const PinnedFile& file : item.files) base::hashCombine(seed, file);
  base::hashCombine(seed, item.movedFromIgnore);
  base::hashOptional(seed, item.goneSince);
  base::hashOptional(seed, item.interpreterSigner);
  return seed;
}

base::Json base::JsonCoding<PinnedFile>::encode(const PinnedFile& file) {
  return JsonObjectWriter()
      .field("path", file.path)
      .field("role", file.role)
      .field("bytes", file.bytes)
      .field("sha256", file.sha256)
      .field("link", file.link)
      .field("byPathOnly", file.byPathOnly)
      .take();
}

PinnedFile base::JsonCoding<PinnedFile>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return PinnedFile{.path = reader.required<rimvale::ItemPath>("path"),
                    .role = reader.required<tarvik::PinFile::Role>("role"),
                    .bytes = reader.required<std::int64_t>("bytes"),
                    .sha256 = reader.required<std::string>("sha256"),
                    .link = reader.optional<rimvale::ItemPath>("link"),
                    .byPathOnly = reader.optional<bool>("byPathOnly")};
}

// `goneSince` has to be stored with the rest: `TrustList::pruned` counts from it over many looks,
// and without it each opened list would start the countdown afresh.
base::Json base::JsonCoding<TrustedItem>::encode(const TrustedItem& item) {
  return JsonObjectWriter()
      .field("id", item.id)
      .field("name", item.name)
      .field("trusted", item.trusted)
      .field("level", item.level)
      .field("reasons", item.reasons)
      .field("files", item.files)
      .field("movedFromIgnore", item.movedFromIgnore)
      .field("goneSince", item.goneSince)
      .field("interpreterSigner", item.interpreterSigner)
      .take();
}

// One entry that lacks a required field makes `TrustList::open` refuse the whole list. A field
// added later must therefore be read as optional if lists sealed earlier are still to open.
TrustedItem base::JsonCoding<TrustedItem>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  return TrustedItem{
      .id = reader.required<std::string>("id"),
      .name = reader.required<std::string>("name"),
      .trusted = reader.required<Date>("trusted"),
      .level = reader.required<tarvik::Level>("level"),
      .reasons = reader.required<std::vector<tarvik::Reason::Kind>>("reasons"),
      .files = reader.required<std::vector<PinnedFile>>("files"),
      .movedFromIgnore = reader.required<bool>("movedFromIgnore"),
      .goneSince = reader.optional<Date>("goneSince"),
      .interpreterSigner = reader.optional<std::string>("interpreterSigner"),
  };
}
