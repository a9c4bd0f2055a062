#include "mac-adapters/mac/mac_attributes.h"

#include "TarvikCore/attributes/sidecar.h"
#include "base/plist.h"
#include "platform/extended_attribute.h"

namespace tarvik {
namespace {

// The bytes a Mac stores for a sidecar's value of an attribute.
std::optional<base::Bytes> storedForm(const base::Json& value) {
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

}  // namespace

std::optional<base::Bytes> MountedAttributes::attribute(const rimvale::ItemPath& path,
                                                        std::string_view name,
                                                        std::size_t limit) const {
  const std::optional<std::string> relative = disk_->relativeOf(path);
  if (!relative) return std::nullopt;
  return platform::macAttribute(disk_->folder(), *relative, name, limit);
}

std::optional<base::Bytes> SidecarAttributes::attribute(const rimvale::ItemPath& path,
                                                        std::string_view name,
                                                        std::size_t limit) const {
  // The sidecar first: most files have none, and then the file itself need not be looked at.
  const std::optional<base::Json> attributes =
      fs_->json(sidecarOf(path).appending(kSidecarAttributesFile));
  if (!attributes || !attributes->is_object()) return std::nullopt;
  const auto found = attributes->find(std::string(name));
  if (found == attributes->end()) return std::nullopt;
  const std::optional<rimvale::Node> node = fs_->node(path);
  if (!node || node->isLink()) return std::nullopt;
  std::optional<base::Bytes> bytes = storedForm(*found);
  if (!bytes || bytes->size() > limit) return std::nullopt;
  return bytes;
}

}  // namespace tarvik
