#ifndef TARVIK_TARVIKCORE_ATTRIBUTES_MAC_ATTRIBUTES_H_
#define TARVIK_TARVIKCORE_ATTRIBUTES_MAC_ATTRIBUTES_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "RimvaleCore/files/item_path.h"
#include "base/bytes.h"
#include "base/date.h"

namespace tarvik {

// An attribute asked for by its name on the Mac, with the most bytes it may hold.
struct AskedAttribute {
  std::string_view name;
  std::size_t limit;
};

// The extended attributes of the files of a Mac, by their names on the Mac
// ("com.apple.quarantine"), as the bytes the Mac stores. A mounted Mac keeps them as the
// volume's own attributes; the demo Mac in the sidecars of its files. Readers of single
// attributes below decode the bytes alike for both.
class MacAttributes {
 public:
  virtual ~MacAttributes() = default;

  // The bytes of the attribute `name` of the entry at `path` itself (a link is never followed:
  // a link answers none), when it has that attribute and it holds at most `limit` bytes.
  // Nothing when it has none, a larger one, or it cannot be read. Any thread may ask.
  virtual std::optional<base::Bytes> attribute(const rimvale::ItemPath& path, std::string_view name,
                                               std::size_t limit) const = 0;
  // The bytes of each of `asked` of the entry at `path`, in order, each as `attribute` answers
  // it. The default asks for one after the other; a form that keeps a file's attributes
  // together reads them once for all.
  virtual std::vector<std::optional<base::Bytes>> attributes(
      const rimvale::ItemPath& path, std::span<const AskedAttribute> asked) const;
};

// The attribute in which the Mac's metadata index keeps the date a file was last used.
inline constexpr std::string_view kLastUsedDateAttribute = "com.apple.lastuseddate#PS";

// The date the file at `path` was last used, from its kLastUsedDateAttribute: 16 bytes, the
// seconds and then the nanoseconds since 1970 as two little-endian 64-bit numbers. Nothing for
// any other length or a missing attribute.
std::optional<base::Date> lastUsedDate(const MacAttributes& attributes,
                                       const rimvale::ItemPath& path);

// The 16 bytes of kLastUsedDateAttribute that stand for `unixSeconds` since 1970, for the
// forms of MacAttributes that keep the date in another way. Nothing for a number that is not
// finite or lies beyond the years that base::Date names.
std::optional<base::Bytes> lastUsedDateBytes(double unixSeconds);

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_ATTRIBUTES_MAC_ATTRIBUTES_H_
