#ifndef TARVIK_BASE_BYTES_H_
#define TARVIK_BASE_BYTES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A run of raw bytes: file contents, digests, keys.
using Bytes = std::vector<std::uint8_t>;

// The bytes of a text, unchanged (UTF-8 stays UTF-8).
inline Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The bytes taken as a text without any checking; see utf8.h for a repairing decoder.
inline std::string rawText(std::span<const std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace base

#endif  // TARVIK_BASE_BYTES_H_
