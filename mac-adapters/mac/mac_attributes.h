#ifndef TARVIK_MAC_ADAPTERS_MAC_MAC_ATTRIBUTES_H_
#define TARVIK_MAC_ADAPTERS_MAC_MAC_ATTRIBUTES_H_

#include <memory>

#include "RimvaleCore/files/file_system.h"
#include "TarvikCore/attributes/mac_attributes.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {

// The attributes of a mounted Mac: the volume's own extended attributes ("user." + name, or
// "osx." + name on an HFS+ volume), each path resolved inside the Mac's folder as the disk
// resolves every other request.
class MountedAttributes final : public MacAttributes {
 public:
  explicit MountedAttributes(std::shared_ptr<const rimvale::DiskFileSystem> disk)
      : disk_(std::move(disk)) {}

  std::optional<base::Bytes> attribute(const rimvale::ItemPath& path, std::string_view name,
                                       std::size_t limit) const override;

 private:
  std::shared_ptr<const rimvale::DiskFileSystem> disk_;
};

// The attributes of the demo Mac, from the sidecar of each file (sidecarOf): its
// attributes.json maps attribute names to values, each turned into the bytes a Mac stores:
//   - a text: its UTF-8 bytes ("com.apple.quarantine");
//   - a list of texts: an XML property list of that list ("com.apple.metadata:kMDItemWhereFroms");
//   - a number: a date in seconds since 1970, as the 16 bytes of kLastUsedDateAttribute.
// Any other value, and a file that is a link or is missing, has no attribute.
class SidecarAttributes final : public MacAttributes {
 public:
  explicit SidecarAttributes(std::shared_ptr<const rimvale::FileSystem> fs) : fs_(std::move(fs)) {}

  std::optional<base::Bytes> attribute(const rimvale::ItemPath& path, std::string_view name,
                                       std::size_t limit) const override;
  // Reads the sidecar once for all of `asked`.
  std::vector<std::optional<base::Bytes>> attributes(
      const rimvale::ItemPath& path, std::span<const AskedAttribute> asked) const override;

 private:
  // The object of the sidecar of `path`; nothing when it is missing or is no JSON object.
  std::optional<base::Json> sidecarObject(const rimvale::ItemPath& path) const;
  // Whether the file at `path` is there and is no link, so its sidecar's values stand.
  bool valuesStandFor(const rimvale::ItemPath& path) const;

  std::shared_ptr<const rimvale::FileSystem> fs_;
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_MAC_ATTRIBUTES_H_
