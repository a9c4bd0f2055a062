#include "mac-adapters/mac/mac_attributes.h"

#include <algorithm>

#include "TarvikCore/attributes/sidecar.h"
#include "base/plist.h"
#include "platform/extended_attribute.h"

namespace tarvik {
namespace {

// The bytes a Mac stores for a sidecar's value of an attribute, when it stores a value of that
// kind.
std::optional<base::Bytes> storedBytes(const base::Json& value) {
  if (value.is_string()) return base::bytesOf(value.get<std::string>());
  if (value.is_number()) return lastUsedDateBytes(value.get<double>());
  if (!value.is_array()) return std::nullopt;
  base::PlistArray texts;
  for (const base::Json& item : value) {
    if (!item.is_string()) return std::nullopt;
    texts.emplace_back(item.get<std::string>());
  }
  const std::optional<std::string> plist = base::xmlPlist(texts);
  if (!plist) return std::nullopt;
  return base::bytesOf(*plist);
}

// The stored bytes of a sidecar's value, when they hold at most `limit`.
std::optional<base::Bytes> storedForm(const base::Json& value, std::size_t limit) {
  std::optional<base::Bytes> bytes = storedBytes(value);
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<base::Bytes> MountedAttributes::attribute(const rimvale::ItemPath& path,
                                                        std::string_view name,
                                                        std::size_t limit) const {
  const std::optional<std::string> relative = disk_->relativeOf(path);
  if (!relative) return std::nullopt;
  return platform::macAttribute(disk_->folder(), *relative, name, limit);
}

std::optional<base::Json> SidecarAttributes::sidecarObject(const rimvale::ItemPath& path) const {
  std::optional<base::Json> attributes = fs_->json(sidecarFileOf(path, kSidecarAttributesFile));
  if (!attributes || !attributes->is_object()) return std::nullopt;
  return attributes;
}

bool SidecarAttributes::valuesStandFor(const rimvale::ItemPath& path) const {
  const auto node = fs_->lentNode(path);
  return node && !node->isLink();
}

std::optional<base::Bytes> SidecarAttributes::attribute(const rimvale::ItemPath& path,
                                                        std::string_view name,
                                                        std::size_t limit) const {
  // The sidecar first: most files have none, and then the file itself need not be looked at.
  const std::optional<base::Json> attributes = sidecarObject(path);
  if (!attributes) return std::nullopt;
  const auto found = attributes->find(name);
  if (found == attributes->end() || !valuesStandFor(path)) return std::nullopt;
  return storedForm(*found, limit);
}

std::vector<std::optional<base::Bytes>> SidecarAttributes::attributes(
    const rimvale::ItemPath& path, std::span<const AskedAttribute> asked) const {
  std::vector<std::optional<base::Bytes>> stored(asked.size());
  const std::optional<base::Json> attributes = sidecarObject(path);
  if (!attributes) return stored;
  const auto held = [&](const AskedAttribute& one) {
    return attributes->find(one.name) != attributes->end();
  };
  if (std::ranges::none_of(asked, held) || !valuesStandFor(path)) return stored;
  for (std::size_t i = 0; i < asked.size(); ++i)
    if (const auto found = attributes->find(asked[i].name); found != attributes->end())
      stored[i] = storedForm(*found, asked[i].limit);
  return stored;
}

}  // namespace tarvik
