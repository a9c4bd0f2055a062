#include "RimvaleCore/apps/bookmark_data.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace rimvale::BookmarkData {
namespace {

constexpr std::string_view kMagic = "book";
constexpr std::uint32_t kTocMagic = 0xFFFFFFFE;
constexpr std::uint32_t kPathComponentsKey = 0x1004;
constexpr std::uint32_t kStringType = 0x0101;  // UTF-8 text
constexpr std::uint32_t kArrayType = 0x0601;   // offsets of items, four bytes each
constexpr std::size_t kTocHeaderBytes = 20;
constexpr std::size_t kTocEntryBytes = 12;
constexpr int kMostTocs = 64;

// The little-endian number at `offset`, when all four of its bytes are there.
std::optional<std::uint32_t> numberAt(std::string_view bytes, std::uint64_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
  const auto at = static_cast<std::size_t>(offset);
  const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[at + i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// Reads the items of one bookmark; every read is checked against its end.
class Layout {
 public:
  explicit Layout(const base::Bytes& bytes)
      : bytes_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  std::size_t size() const { return bytes_.size(); }

  std::optional<std::uint32_t> number(std::uint64_t offset) const {
    return numberAt(bytes_, offset);
  }

  // The payload of the item at `offset` in the data area, when it has the type `type`.
  std::optional<std::string_view> item(std::uint64_t offset, std::uint32_t type) const {
    const std::uint64_t start = data_ + offset;
    const auto length = number(start);
    if (!length || number(start + 4) != type) return std::nullopt;
    const std::uint64_t payload = start + 8;
    if (payload > bytes_.size() || bytes_.size() - payload < *length) return std::nullopt;
    return bytes_.substr(static_cast<std::size_t>(payload), *length);
  }

  // Checks the header and keeps the bytes it declares; false when they are not all there.
  bool open() {
    const auto declared = number(4);
    if (!bytes_.starts_with(kMagic) || !declared || *declared > bytes_.size()) return false;
    bytes_ = bytes_.substr(0, *declared);
    const auto headerSize = number(12);
    if (!headerSize || *headerSize < 16) return false;
    data_ = *headerSize;
    return number(data_).has_value();
  }

  // The offset, in the data area, of the item under `key` in the first table that has it.
  std::optional<std::uint32_t> find(std::uint32_t key) const {
    std::set<std::uint32_t> seen;
    std::optional<std::uint32_t> toc = number(data_);
    for (int i = 0; toc && *toc != 0 && i < kMostTocs && seen.insert(*toc).second; ++i) {
      const std::uint64_t start = data_ + *toc;
      const auto count = number(start + 16);
      if (number(start + 4) != kTocMagic || !count ||
          start + kTocHeaderBytes + std::uint64_t{*count} * kTocEntryBytes > bytes_.size())
        return std::nullopt;
      for (std::uint64_t entry = 0; entry < *count; ++entry) {
        const std::uint64_t at = start + kTocHeaderBytes + entry * kTocEntryBytes;
        const auto found = number(at);
        if (!found) return std::nullopt;
        if (*found == key) return number(at + 4);
      }
      toc = number(start + 12);
    }
    return std::nullopt;
  }

 private:
  std::string_view bytes_;
  std::uint64_t data_ = 0;
};

}  // namespace

std::optional<std::string> path(const base::Bytes& bookmark) {
  Layout layout(bookmark);
  if (!layout.open()) return std::nullopt;
  const auto listed = layout.find(kPathComponentsKey);
  const auto offsets = listed ? layout.item(*listed, kArrayType) : std::nullopt;
  if (!offsets || offsets->empty() || offsets->size() % 4 != 0) return std::nullopt;
  std::string path;
  for (std::size_t at = 0; at < offsets->size(); at += 4) {
    const auto component = layout.item(*numberAt(*offsets, at), kStringType);
    if (!component || !base::isValidUtf8(*component)) return std::nullopt;
    path += '/';
    path += *component;
    // Each component is stored once with a header, so a real path is shorter than its
    // bookmark; a longer one names components again and again.
    if (path.size() > layout.size()) return std::nullopt;
  }
  return path;
}

}  // namespace rimvale::BookmarkData
