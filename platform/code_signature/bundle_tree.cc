/*
 * Checks the size against the limit before reading, so an oversized file costs no memory.
 */
#include "platform/code_signature/bundle_tree.h"

namespace platform {

std::optional<base::Bytes> wholeFile(const BundleTree& tree, std::string_view path,
                                     std::uint64_t limit) {
  const auto file = tree.file(path);
  if (!file || file->size > limit) return std::nullopt;
  if (file->size == 0) return base::Bytes();
  auto bytes = file->read(0, file->size);
  // A short read gives nothing, never a part.
  if (!bytes || bytes->size() != file->size) return std::nullopt;
  return bytes;
}

}  // namespace platform
