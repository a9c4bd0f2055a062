#ifndef TARVIK_PLATFORM_CODE_SIGNATURE_BYTE_VIEW_H_
#define TARVIK_PLATFORM_CODE_SIGNATURE_BYTE_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// A read-only window on bytes in which every read is bounds-checked: a read that would pass
// the end gives nothing. Offsets and sizes are 64-bit, so values read from a file can be used
// as they are, without a sum that wraps.
class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint64_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // The `size` bytes from `offset`, when they lie inside.
  std::optional<ByteView> part(std::uint64_t offset, std::uint64_t size) const {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return std::nullopt;
    return ByteView(bytes_.subspan(offset, size));
  }
  // Everything from `offset` on, when it lies inside.
  std::optional<ByteView> from(std::uint64_t offset) const {
    if (offset > bytes_.size()) return std::nullopt;
    return ByteView(bytes_.subspan(offset));
  }

  std::optional<std::uint8_t> u8(std::uint64_t offset) const {
    if (offset >= bytes_.size()) return std::nullopt;
    return bytes_[offset];
  }
  // Four bytes, big-endian when `bigEndian`, else little-endian.
  std::optional<std::uint32_t> u32(std::uint64_t offset, bool bigEndian = true) const {
    const auto value = number(offset, 4, bigEndian);
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
  }
  // Eight bytes, big-endian.
  std::optional<std::uint64_t> u64(std::uint64_t offset) const { return number(offset, 8, true); }

 private:
  std::optional<std::uint64_t> number(std::uint64_t offset, std::uint64_t width,
                                      bool bigEndian) const {
    const auto window = part(offset, width);
    if (!window) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < width; ++i) {
      value = (value << 8) | window->bytes_[bigEndian ? i : width - 1 - i];
    }
    return value;
  }

  std::span<const std::uint8_t> bytes_;
};

}  // namespace platform

#endif  // TARVIK_PLATFORM_CODE_SIGNATURE_BYTE_VIEW_H_
