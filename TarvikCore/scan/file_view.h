#ifndef TARVIK_TARVIKCORE_SCAN_FILE_VIEW_H_
#define TARVIK_TARVIKCORE_SCAN_FILE_VIEW_H_

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace tarvik {

// Bytes of a file seen where they are rather than copied: a read-only run and what keeps it
// valid (a mapping of the file, released with the last copy of the view). If the file changes
// meanwhile the bytes may change under the view, and where it shrinks, touching the bytes past its
// new end faults: what reads them must survive that (the rules engine guards its reads).
class FileView {
 public:
  FileView(std::span<const std::uint8_t> bytes, std::shared_ptr<const void> keeper)
      : bytes_(bytes), keeper_(std::move(keeper)) {}

  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::shared_ptr<const void> keeper_;
};

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_SCAN_FILE_VIEW_H_
