#ifndef TARVIK_BASE_BINARY_PLIST_H_
#define TARVIK_BASE_BINARY_PLIST_H_

// The layout of a binary property list ("bplist00"), checked byte by byte: header, trailer,
// offset table and the header of each object. plist.cc uses it to vet a file before the
// library parses it, and to read single values back from the library's own encoding.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace base::binary_plist {

// The kinds of object, as the high half of an object's marker byte names them.
enum class Kind : std::uint8_t {
  simple = 0x0,  // null, false, true, fill
  integer = 0x1,
  real = 0x2,
  date = 0x3,
  data = 0x4,
  asciiString = 0x5,
  utf16String = 0x6,
  uid = 0x8,
  array = 0xA,
  set = 0xC,
  dictionary = 0xD,
};

// One object, its header read and its payload known to lie inside the object area.
struct Object {
  Kind kind = Kind::simple;
  // The low half of the marker byte.
  std::uint8_t info = 0;
  // Where the payload starts, and its size in bytes.
  std::size_t payload = 0;
  std::size_t size = 0;
  // References a container holds (keys and values together for a dictionary), bytes of data,
  // units of a string.
  std::uint64_t count = 0;

  bool isContainer() const {
    return kind == Kind::array || kind == Kind::set || kind == Kind::dictionary;
  }
};

class Layout {
 public:
  // The layout of `bytes` when header, trailer and offset table agree with the file's size.
  // Offsets and references must be 1, 2, 4 or 8 bytes wide, the sizes writers use. `bytes`
  // must outlive the layout.
  static std::optional<Layout> open(std::string_view bytes);

  std::uint64_t topObject() const { return topObject_; }

  // The object numbered `index`, when the number, its offset, its header and its payload all
  // lie inside the file.
  std::optional<Object> object(std::uint64_t index) const;

  // The object number in reference `n` (below `container.count`) of a container.
  std::uint64_t reference(const Object& container, std::uint64_t n) const;

  std::string_view payload(const Object& object) const {
    return bytes_.substr(object.payload, object.size);
  }

 private:
  Layout() = default;

  std::string_view bytes_;
  std::size_t offsetSize_ = 0;
  std::size_t referenceSize_ = 0;
  std::uint64_t objectCount_ = 0;
  std::uint64_t topObject_ = 0;
  std::size_t offsetTable_ = 0;
};

// The big-endian unsigned number in `bytes` (at most 8 of them).
std::uint64_t readBigEndian(std::string_view bytes);

// Whether the objects reachable from the top object of `bytes` form a tree at most `maxDepth`
// containers deep that expands to at most `maxValues` values, every offset and reference
// inside the file, and every string one that reads back whole (ASCII bytes 0x01-0x7F, UTF-16
// units other than 0). The walk keeps an explicit stack, so a reference cycle is refused
// once it passes `maxDepth`.
bool isWithinLimits(std::string_view bytes, std::size_t maxDepth, std::size_t maxValues);

}  // namespace base::binary_plist

#endif  // TARVIK_BASE_BINARY_PLIST_H_
