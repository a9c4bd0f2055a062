#ifndef TARVIK_MAC_ADAPTERS_MAC_MAC_ATTRIBUTES_H_
#define TARVIK_MAC_ADAPTERS_MAC_MAC_ATTRIBUTES_H_

#include <memory>

#include "RimvaleCore/files/file_system.h"
#include "RimvaleCore/files/lent.h"
#include "TarvikCore/attributes/mac_attributes.h"
#include "mac-adapters/mac/sidecar_memo.h"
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
  // Reads the sidecar for each question: for a Mac whose files change while it is asked.
  explicit SidecarAttributes(std::shared_ptr<const rimvale::FileSystem> fs) : fs_(std::move(fs)) {}
  // Reads each file's sidecar once (SidecarMemo): for one look, through its picture `fs`, which
  // keeps each file as first read.
  static std::shared_ptr<const SidecarAttributes> forOneLook(
      std::shared_ptr<const rimvale::FileSystem> fs);

  std::optional<base::Bytes> attribute(const rimvale::ItemPath& path, std::string_view name,
                                       std::size_t limit) const override;
  // Reads the sidecar once for all of `asked`.
  std::vector<std::optional<base::Bytes>> attributes(
      const rimvale::ItemPath& path, std::span<const AskedAttribute> asked) const override;

 private:
  // The values of the sidecar of `path` when they stand: nothing when the sidecar is missing or
  // is no JSON object, or the file at `path` is missing or is a link.
  rimvale::Lent<base::Json> valuesOf(const rimvale::ItemPath& path) const;
  std::optional<base::Json> readValues(const rimvale::ItemPath& path) const;

  std::shared_ptr<const rimvale::FileSystem> fs_;
  std::unique_ptr<const SidecarMemo> memo_;  // null: nothing is remembered
};

}  // namespace tarvik

#endif  // TARVIK_MAC_ADAPTERS_MAC_MAC_ATTRIBUTES_H_
