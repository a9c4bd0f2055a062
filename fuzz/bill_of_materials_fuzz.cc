// Feeds arbitrary bytes to the bill-of-materials reader. Every path it gives must be relative,
// within the path bound, and made of plain names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/receipts/bill_of_materials.h"

namespace {

bool isPlainRelativePath(std::string_view path) {
  if (path.empty() || path.size() > platform::kBomPathLimit) return false;
  while (true) {
    const std::size_t end = path.find('/');
    const std::string_view name = path.substr(0, end);
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string_view::npos)
      return false;
    if (end == std::string_view::npos) return true;
    path.remove_prefix(end + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto paths = platform::billOfMaterialsPaths(std::span<const std::uint8_t>(data, size));
  if (!paths) return 0;
  if (paths->size() > platform::kBomEntryLimit) std::abort();
  for (const auto& path : *paths)
    if (!isPlainRelativePath(path)) std::abort();
  return 0;
}
