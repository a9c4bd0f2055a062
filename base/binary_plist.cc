/*
 * Reads the structure of a binary property list with bounds checks and decides whether its
 * nesting, number of values and strings stay within limits. Layout::open checks the header and the
 * trailer, Layout::object turns an index into an offset and lets HeaderReader measure what is
 * there, and Layout::reference gives a container's children. isWithinLimits drives these from the
 * top object down. Later steps lean on earlier checks: object on the table bounds from open,
 * reference on the payload size from object.
 */
#include "base/binary_plist.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace base::binary_plist {
namespace {

constexpr std::string_view kHeader = "bplist00";
constexpr std::size_t kTrailerSize = 32;

// Offsets and references may take any width from one to eight bytes.
bool isSupportedWidth(std::size_t width) { return width >= 1 && width <= 8; }

// Reads object headers between `position` and `end`, refusing anything that runs past `end`.
class HeaderReader {
 public:
  HeaderReader(std::string_view bytes, std::size_t position, std::size_t end)
      : bytes_(bytes), position_(position), end_(end) {}

  // The marker's high four bits give the kind, the low four the info. The bytes 5F 10 14 are an
  // ASCII string (5) with an extended count (F), whose one-byte integer (10) says 20, so the
  // payload starts at the fourth byte.
  std::optional<Object> read(std::size_t referenceSize) {
    if (position_ >= end_) return std::nullopt;
    const auto marker = static_cast<std::uint8_t>(bytes_[position_++]);
    Object object{.kind = static_cast<Kind>(marker >> 4), .info = std::uint8_t(marker & 0xF)};
    std::optional<std::uint64_t> size = payloadSize(object, referenceSize);
    // Compares with the room left instead of adding to position_, so a huge size cannot wrap
    // around.
    if (!size || *size > end_ - position_) return std::nullopt;
    // Must come after payloadSize, which moves position_ past an extended count.
    object.payload = position_;
    object.size = static_cast<std::size_t>(*size);
    return object;
  }

 private:
  // The payload size in bytes, filling in `object.count` on the way.
  std::optional<std::uint64_t> payloadSize(Object& object, std::size_t referenceSize) {
    const std::uint8_t info = object.info;
    switch (object.kind) {
      case Kind::simple:
        // These values live in the marker itself, hence a payload of 0 bytes.
        if (info == 0x0 || info == 0x8 || info == 0x9 || info == 0xF) return 0;
        return std::nullopt;
      case Kind::integer:
        if (info <= 4) return std::uint64_t{1} << info;
        return std::nullopt;
      case Kind::real:
        if (info <= 3) return std::uint64_t{1} << info;
        return std::nullopt;
      case Kind::date:
        if (info == 3) return 8;
        return std::nullopt;
      case Kind::uid:
        return info + 1;
      case Kind::data:
      case Kind::asciiString:
        return counted(object, 1);
      case Kind::utf16String:
        return counted(object, 2);
      case Kind::array:
      case Kind::set:
        return counted(object, referenceSize);
      case Kind::dictionary: {
        std::optional<std::uint64_t> size = counted(object, 2 * referenceSize);
        // The header counts pairs, while count holds references, keys and values together: D3 with
        // one-byte references has a 6-byte payload and a count of 6. The doubling cannot overflow
        // when size is present, as counted has already bounded the larger product.
        object.count *= 2;
        return size;
      }
    }
    // Reached by a kind that has no case above, since the marker can carry any four bits.
    return std::nullopt;
  }

  // `count` units of `unitSize` bytes; a count of 15 or more follows as an integer object.
  std::optional<std::uint64_t> counted(Object& object, std::size_t unitSize) {
    std::optional<std::uint64_t> count = object.info;
    if (object.info == 0xF) count = extendedCount();
    // Dividing first keeps the product below from overflowing. The unit is not zero, because
    // Layout::open refuses a reference width of 0.
    if (!count || *count > std::numeric_limits<std::uint64_t>::max() / unitSize) {
      return std::nullopt;
    }
    object.count = *count;
    return *count * unitSize;
  }

  std::optional<std::uint64_t> extendedCount() {
    if (position_ >= end_) return std::nullopt;
    const auto marker = static_cast<std::uint8_t>(bytes_[position_++]);
    // The count must itself be an integer object of 1, 2, 4 or 8 bytes; a 16-byte one would not
    // fit the result.
    if ((marker >> 4) != 0x1 || (marker & 0xF) > 3) return std::nullopt;
    const std::size_t width = std::size_t{1} << (marker & 0xF);
    if (width > end_ - position_) return std::nullopt;
    const std::uint64_t count = readBigEndian(bytes_.substr(position_, width));
    position_ += width;
    return count;
  }

  std::string_view bytes_;
  std::size_t position_;
  std::size_t end_;
};

// Whether a string object reads back whole: the parser keeps strings as C strings and copies
// ASCII strings without checking them.
bool holdsWholeText(const Layout& layout, const Object& object) {
  const std::string_view text = layout.payload(object);
  if (object.kind == Kind::asciiString) {
    return std::all_of(text.begin(), text.end(), [](char c) {
      const auto byte = static_cast<std::uint8_t>(c);
      // A zero byte would end a C string early, and a byte above 7F is not ASCII.
      return byte >= 0x01 && byte <= 0x7F;
    });
  }
  if (object.kind == Kind::utf16String) {
    // The size is even, being counted in two-byte units, so i + 1 stays inside. Stepping by two
    // matters: 41 00 00 42 holds two zero bytes in a row but no zero unit.
    for (std::size_t i = 0; i < text.size(); i += 2) {
      if (text[i] == 0 && text[i + 1] == 0) return false;
    }
  }
  return true;
}

}  // namespace

std::uint64_t readBigEndian(std::string_view bytes) {
  std::uint64_t value = 0;
  // The cast stops a byte of 80 or more from being sign-extended over the value; 01 02 gives 258.
  // Beyond eight bytes the leading ones would be shifted out.
  for (char byte : bytes) value = value << 8 | static_cast<std::uint8_t>(byte);
  return value;
}

std::optional<Layout> Layout::open(std::string_view bytes) {
  if (bytes.size() < kHeader.size() + 1 + kTrailerSize || !bytes.starts_with(kHeader)) {
    return std::nullopt;
  }
  const std::string_view trailer = bytes.substr(bytes.size() - kTrailerSize);
  Layout layout;
  layout.bytes_ = bytes;
  layout.offsetSize_ = static_cast<std::uint8_t>(trailer[6]);
  layout.referenceSize_ = static_cast<std::uint8_t>(trailer[7]);
  layout.objectCount_ = readBigEndian(trailer.substr(8, 8));
  layout.topObject_ = readBigEndian(trailer.substr(16, 8));
  const std::uint64_t offsetTable = readBigEndian(trailer.substr(24, 8));
  const std::size_t tableEnd = bytes.size() - kTrailerSize;
  // The order matters: the width test guards the division against zero, and the test against
  // tableEnd guards the subtraction. With 20 bytes of table and two-byte offsets at most 10
  // objects pass. A count of zero fails too, as no top object is below it.
  if (!isSupportedWidth(layout.offsetSize_) || !isSupportedWidth(layout.referenceSize_) ||
      offsetTable <= kHeader.size() || offsetTable > tableEnd ||
      layout.objectCount_ > (tableEnd - offsetTable) / layout.offsetSize_ ||
      layout.topObject_ >= layout.objectCount_) {
    return std::nullopt;
  }
  layout.offsetTable_ = static_cast<std::size_t>(offsetTable);
  return layout;
}

std::optional<Object> Layout::object(std::uint64_t index) const {
  if (index >= objectCount_) return std::nullopt;
  const std::uint64_t offset = readBigEndian(
      bytes_.substr(offsetTable_ + static_cast<std::size_t>(index) * offsetSize_, offsetSize_));
  // Objects lie between the header and the offset table, so an offset into either is refused.
  if (offset < kHeader.size() || offset >= offsetTable_) return std::nullopt;
  return HeaderReader(bytes_, static_cast<std::size_t>(offset), offsetTable_).read(referenceSize_);
}

// Does not check n: it must be below the container's count, and the container must come from
// object, which made sure that its references lie in range.
std::uint64_t Layout::reference(const Object& container, std::uint64_t n) const {
  return readBigEndian(bytes_.substr(
      container.payload + static_cast<std::size_t>(n) * referenceSize_, referenceSize_));
}

// Walks depth first with an explicit path instead of recursion, so nesting in the input cannot
// exhaust the call stack.
bool isWithinLimits(std::string_view bytes, std::size_t maxDepth, std::size_t maxValues) {
  const std::optional<Layout> layout = Layout::open(bytes);
  if (!layout) return false;

  // The containers from the top object down to the one being walked, each with the number of
  // its next reference.
  struct Frame {
    Object container;
    std::uint64_t next = 0;
  };
  std::vector<Frame> path;
  std::size_t values = 0;
  auto visit = [&](std::uint64_t index) {
    const std::optional<Object> object = layout->object(index);
    // Counts visits, not distinct objects: an array that refers to one string three times makes 4
    // values.
    if (!object || ++values > maxValues || !holdsWholeText(*layout, *object)) return false;
    if (object->isContainer()) {
      // Also ends cycles, since a container that holds itself deepens the path until the limit. A
      // maxDepth of 2 allows an array in an array, but no third level, even an empty one.
      if (path.size() == maxDepth) return false;
      path.push_back({.container = *object});
    }
    return true;
  };

  if (!visit(layout->topObject())) return false;
  while (!path.empty()) {
    Frame& frame = path.back();
    if (frame.next == frame.container.count) {
      path.pop_back();
      continue;
    }
    // The index is read and next advanced before visit, whose push_back may move the frames and
    // leave the frame reference dangling.
    const std::uint64_t index = layout->reference(frame.container, frame.next++);
    if (!visit(index)) return false;
  }
  return true;
}

}  // namespace base::binary_plist
