/*
 * Turns property list bytes into PlistValue trees and back, with the plist library's node tree as
 * the step between. Reading picks the format by its header, checks the raw bytes against the
 * limits, lets the library build its tree and copies that recursively through valueOf; writing
 * builds a tree with nodeOf and has the library print it. Both recursions stop at the first value
 * they cannot carry, so a caller gets a complete result or nothing. Dates and large integers,
 * which the library's own getters or constructors would distort, go through a small binary list
 * holding just that value.
 */
#include "base/plist.h"

#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "base/binary_plist.h"
#include "base/utf8.h"
#include "base/xml_plist_scan.h"

namespace base {

std::optional<bool> PlistValue::boolean() const {
  if (const bool* value = std::get_if<bool>(&value_)) return *value;
  return std::nullopt;
}

std::optional<std::int64_t> PlistValue::integer() const {
  if (const std::int64_t* value = std::get_if<std::int64_t>(&value_)) return *value;
  return std::nullopt;
}

std::optional<std::uint64_t> PlistValue::unsignedInteger() const {
  if (const std::uint64_t* value = std::get_if<std::uint64_t>(&value_)) return *value;
  // Integers up to INT64_MAX are stored in the signed alternative whatever type they were built
  // from, so this case serves most unsigned reads.
  if (const std::int64_t* value = std::get_if<std::int64_t>(&value_); value && *value >= 0) {
    return static_cast<std::uint64_t>(*value);
  }
  return std::nullopt;
}

std::optional<double> PlistValue::real() const {
  if (const double* value = std::get_if<double>(&value_)) return *value;
  return std::nullopt;
}

const std::string* PlistValue::string() const { return std::get_if<std::string>(&value_); }

std::optional<Date> PlistValue::date() const {
  if (const Date* value = std::get_if<Date>(&value_)) return *value;
  return std::nullopt;
}

const Bytes* PlistValue::data() const { return std::get_if<Bytes>(&value_); }

const PlistArray* PlistValue::array() const { return std::get_if<PlistArray>(&value_); }

const PlistDictionary* PlistValue::dictionary() const {
  return std::get_if<PlistDictionary>(&value_);
}

// Callable only on an expiring value, because the entries are moved out and the value keeps a
// dictionary in a moved-from state.
std::optional<PlistDictionary> PlistValue::takeDictionary() && {
  PlistDictionary* dictionary = std::get_if<PlistDictionary>(&value_);
  if (dictionary == nullptr) return std::nullopt;
  return std::move(*dictionary);
}

bool PlistValue::operator==(const PlistValue& other) const { return value_ == other.value_; }

namespace {

// plist_free releases a node together with its children, so a Node should own only a root or a
// node not yet attached to a parent.
struct FreeNode {
  void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, FreeNode>;

constexpr std::string_view kBinaryHeader = "bplist00";
// The low half of a marker gives the payload length as a power of two: 3 means 8 bytes here, 4
// means 16 bytes below.
constexpr std::uint8_t kDateMarker = 0x33;
constexpr std::uint8_t kSixteenByteIntegerMarker = 0x14;
constexpr std::string_view kUidKey = "CF$UID";
// 10000-01-01T00:00:00Z: the library writes years of at most four digits.
constexpr Date kFirstUnwritableDate(252423993600.0);

// One value as the library encodes it in a binary property list of its own. The library keeps
// the exact date and the sign of an integer inside the node, where its getters do not reach:
// plist_get_date_val cuts a date to an int32_t of seconds, so that dates after 2069 or before
// 1933 come out wrong and dates just before the reference date lose their sign, and
// plist_get_uint_val gives -1 and UINT64_MAX alike.
struct EncodedValue {
  std::string bytes;
  binary_plist::Object object;

  // Has the library encode the node, then finds the one object in the result. Gives nothing when
  // the library writes no bytes or they cannot be read back.
  static std::optional<EncodedValue> of(plist_t node) {
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(node, &bin, &length);
    if (bin == nullptr) return std::nullopt;
    EncodedValue encoded{.bytes = std::string(bin, length), .object = {}};
    // The bytes are already copied, so the library's buffer can go before the checks below return
    // early.
    plist_to_bin_free(bin);
    const std::optional<binary_plist::Layout> layout = binary_plist::Layout::open(encoded.bytes);
    if (!layout) return std::nullopt;
    const std::optional<binary_plist::Object> object = layout->object(layout->topObject());
    if (!object) return std::nullopt;
    encoded.object = *object;
    return encoded;
  }

  // The payload is located by offset into `bytes`, and the view lasts only as long as this object
  // does.
  std::string_view payload() const {
    return std::string_view(bytes).substr(object.payload, object.size);
  }
};

// A node read from a one-value binary property list: the way to give the library a date or an
// unsigned integer its constructors cannot hold.
Node nodeFromEncoded(std::uint8_t marker, std::string_view payload) {
  std::string bin(kBinaryHeader);
  bin += static_cast<char>(marker);
  bin += payload;
  // The offset table follows the object directly. For a date that is 8 header bytes + 1 marker + 8
  // payload bytes = 17. One byte holds this, so payloads must stay short.
  const auto offsetTable = static_cast<std::uint8_t>(bin.size());
  bin += static_cast<char>(kBinaryHeader.size());  // the offset of the only object
  // Six unused bytes, then offset size 1 and reference size 1, followed by three big-endian 64-bit
  // numbers: one object, top object 0, and the place of the offset table.
  const char trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(offsetTable)};
  bin.append(trailer, sizeof trailer);
  plist_t node = nullptr;
  // If the library refuses the bytes, `node` stays null and the empty Node tells the caller that
  // the value cannot be written.
  plist_from_bin(bin.data(), static_cast<std::uint32_t>(bin.size()), &node);
  return Node(node);
}

std::string bigEndian(std::uint64_t value) {
  std::string bytes(8, '\0');
  // Fills from the last byte backwards, lowest bits first: 258 ends in the bytes 01 02.
  for (int i = 7; i >= 0; --i, value >>= 8) bytes[i] = static_cast<char>(value & 0xFF);
  return bytes;
}

// Text goes to the library as a C string, which would end at an embedded U+0000 and silently lose
// the rest.
bool isWritableText(std::string_view text) {
  return isValidUtf8(text) && text.find('\0') == std::string_view::npos;
}

// ---- From the library's tree

std::optional<PlistValue> valueOf(plist_t node, std::size_t depth);

std::optional<PlistValue> integerOf(plist_t node) {
  std::uint64_t value = 0;
  plist_get_uint_val(node, &value);
  // A negative integer arrives here as its two's complement, -1 as UINT64_MAX. Only values above
  // INT64_MAX are therefore ambiguous and need the encoded form to tell them apart.
  if (value <= std::uint64_t{INT64_MAX}) return PlistValue(value);
  const std::optional<EncodedValue> encoded = EncodedValue::of(node);
  if (!encoded || encoded->object.kind != binary_plist::Kind::integer) return std::nullopt;
  // A 16-byte integer is unsigned; an 8-byte one is negative, in two's complement.
  if (encoded->object.size == 16) return PlistValue(value);
  return PlistValue(static_cast<std::int64_t>(value));
}

std::optional<PlistValue> dateOf(plist_t node) {
  const std::optional<EncodedValue> encoded = EncodedValue::of(node);
  if (!encoded || encoded->object.kind != binary_plist::Kind::date) return std::nullopt;
  // The payload is the bit pattern of a double, the seconds since the reference date, so fractions
  // and early dates survive.
  const auto seconds = std::bit_cast<double>(binary_plist::readBigEndian(encoded->payload()));
  if (!std::isfinite(seconds)) return std::nullopt;
  return PlistValue(Date(seconds));
}

std::optional<PlistValue> stringOf(plist_t node) {
  std::uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  const std::string_view view = text ? std::string_view(text, length) : std::string_view();
  if (!isValidUtf8(view)) return std::nullopt;
  return PlistValue(std::string(view));
}

std::optional<PlistValue> dataOf(plist_t node) {
  std::uint64_t length = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
  return PlistValue(bytes ? Bytes(bytes, bytes + length) : Bytes());
}

// A UID has no alternative of its own in PlistValue. The one-entry dictionary built here is what
// referenceOf recognizes when a binary list is written.
std::optional<PlistValue> uidOf(plist_t node) {
  std::uint64_t value = 0;
  plist_get_uid_val(node, &value);
  return PlistValue(PlistDictionary{{std::string(kUidKey), PlistValue(value)}});
}

std::optional<PlistValue> arrayOf(plist_t node, std::size_t depth) {
  // `depth` is this array's own level: an outermost array has 1, so level 512 is still read and
  // 513 is refused.
  if (depth > kPlistMaxDepth) return std::nullopt;
  PlistArray items;
  items.reserve(plist_array_get_size(node));
  plist_array_iter iterator = nullptr;
  plist_array_new_iter(node, &iterator);
  // The library allocates the iterator and leaves freeing it to the caller; owning it here covers
  // the early returns too.
  std::unique_ptr<void, decltype(&std::free)> ownIterator(iterator, &std::free);
  for (plist_t item = nullptr;;) {
    plist_array_next_item(node, iterator, &item);
    // A null item marks the end. Items still belong to the tree, so they are read but not freed.
    if (item == nullptr) return PlistValue(std::move(items));
    std::optional<PlistValue> value = valueOf(item, depth);
    if (!value) return std::nullopt;
    items.push_back(std::move(*value));
  }
}

std::optional<PlistValue> dictionaryOf(plist_t node, std::size_t depth) {
  if (depth > kPlistMaxDepth) return std::nullopt;
  PlistDictionary entries;
  plist_dict_iter iterator = nullptr;
  plist_dict_new_iter(node, &iterator);
  std::unique_ptr<void, decltype(&std::free)> ownIterator(iterator, &std::free);
  for (;;) {
    char* rawKey = nullptr;
    plist_t item = nullptr;
    plist_dict_next_item(node, iterator, &rawKey, &item);
    // Unlike the item, the key is a copy handed over to the caller, so each round has to free its
    // own.
    const std::unique_ptr<char, decltype(&std::free)> key(rawKey, &std::free);
    if (item == nullptr) return PlistValue(std::move(entries));
    if (key == nullptr || !isValidUtf8(key.get())) return std::nullopt;
    std::optional<PlistValue> value = valueOf(item, depth);
    if (!value) return std::nullopt;
    // A key met again replaces the earlier entry, where a plain insert would keep the first.
    entries.insert_or_assign(std::string(key.get()), std::move(*value));
  }
}

// `depth` counts the containers around `node`.
std::optional<PlistValue> valueOf(plist_t node, std::size_t depth) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return PlistValue(value != 0);
    }
    case PLIST_UINT:
      return integerOf(node);
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return PlistValue(value);
    }
    case PLIST_STRING:
      return stringOf(node);
    case PLIST_DATE:
      return dateOf(node);
    case PLIST_DATA:
      return dataOf(node);
    case PLIST_UID:
      return uidOf(node);
    case PLIST_ARRAY:
      return arrayOf(node, depth + 1);
    case PLIST_DICT:
      return dictionaryOf(node, depth + 1);
    // Any other node type refuses the whole list, since the containers around it pass the missing
    // value upward.
    default:
      return std::nullopt;
  }
}

// ---- To the library's tree

// The written form a tree is made for: XML keeps dates to the whole second, binary exactly.
enum class Form { xml, binary };

Node nodeOf(const PlistValue& value, Form form, std::size_t depth);

Node dateNode(Date date, Form form) {
  // Rounding down rather than toward zero keeps dates before the reference date at or before their
  // true time: -0.5 becomes -1, not 0.
  const double seconds =
      form == Form::xml ? std::floor(date.secondsSinceReference()) : date.secondsSinceReference();
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!(seconds >= Date::distantPast().secondsSinceReference() &&
        seconds < kFirstUnwritableDate.secondsSinceReference())) {
    return nullptr;
  }
  return nodeFromEncoded(kDateMarker, bigEndian(std::bit_cast<std::uint64_t>(seconds)));
}

Node arrayNode(const PlistArray& items, Form form, std::size_t depth) {
  if (depth > kPlistMaxDepth) return nullptr;
  Node array(plist_new_array());
  for (const PlistValue& item : items) {
    Node child = nodeOf(item, form, depth);
    if (!child) return nullptr;
    // The array takes ownership of the child, hence release(). If a later item fails, freeing the
    // array also frees the children appended so far.
    plist_array_append_item(array.get(), child.release());
  }
  return array;
}

// The reference a dictionary stands for in a binary list: one holding only a whole "CF$UID",
// the form a UID is read in.
std::optional<std::uint64_t> referenceOf(const PlistDictionary& entries) {
  if (entries.size() != 1 || entries.begin()->first != kUidKey) return std::nullopt;
  // A negative number gives nothing here, so such a dictionary is written as an ordinary one.
  return entries.begin()->second.unsignedInteger();
}

Node dictionaryNode(const PlistDictionary& entries, Form form, std::size_t depth) {
  if (depth > kPlistMaxDepth) return nullptr;
  // The XML form keeps the "CF$UID" dictionary as it stands; only a binary list has a UID object
  // to put in its place.
  if (form == Form::binary) {
    if (const std::optional<std::uint64_t> reference = referenceOf(entries)) {
      return Node(plist_new_uid(*reference));
    }
  }
  Node dictionary(plist_new_dict());
  for (const auto& [key, item] : entries) {
    // An unwritable key yields an empty child, so bad keys and bad values share one refusal below.
    Node child = isWritableText(key) ? nodeOf(item, form, depth) : nullptr;
    if (!child) return nullptr;
    plist_dict_set_item(dictionary.get(), key.c_str(), child.release());
  }
  return dictionary;
}

// Tries the alternatives in turn. integer() has to come before unsignedInteger(), which also
// answers for non-negative signed values and would send them through the 16-byte form.
Node nodeOf(const PlistValue& value, Form form, std::size_t depth) {
  if (const std::optional<bool> boolean = value.boolean()) return Node(plist_new_bool(*boolean));
  if (const std::optional<std::int64_t> integer = value.integer()) {
    // The library writes a plain integer node as signed.
    return Node(plist_new_uint(static_cast<std::uint64_t>(*integer)));
  }
  if (const std::optional<std::uint64_t> large = value.unsignedInteger()) {
    // Eight zero bytes in front make the number 16 bytes long and thereby unsigned; in 8 bytes,
    // 2^63 would read back as INT64_MIN.
    return nodeFromEncoded(kSixteenByteIntegerMarker, std::string(8, '\0') + bigEndian(*large));
  }
  if (const std::optional<double> real = value.real()) return Node(plist_new_real(*real));
  if (const std::string* text = value.string()) {
    return isWritableText(*text) ? Node(plist_new_string(text->c_str())) : nullptr;
  }
  if (const std::optional<Date> date = value.date()) return dateNode(*date, form);
  if (const Bytes* data = value.data()) {
    return Node(plist_new_data(reinterpret_cast<const char*>(data->data()), data->size()));
  }
  if (const PlistArray* items = value.array()) return arrayNode(*items, form, depth + 1);
  // The dictionary is the one alternative left, so the pointer can be followed without a check.
  return dictionaryNode(*value.dictionary(), form, depth + 1);
}

}  // namespace

std::optional<PlistValue> parsePlist(std::string_view bytes) {
  // The library takes the length as 32 bits; a larger size would be cut by the cast below.
  if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  const auto length = static_cast<std::uint32_t>(bytes.size());
  plist_t root = nullptr;
  if (bytes.starts_with(kBinaryHeader)) {
    // The limits are checked on the raw bytes because by the time the library returns, it has
    // already expanded shared objects into a full tree.
    if (!binary_plist::isWithinLimits(bytes, kPlistMaxDepth, kPlistMaxBinaryValues)) {
      return std::nullopt;
    }
    plist_from_bin(bytes.data(), length, &root);
  } else {
    if (!xml_plist::isWithinLimits(bytes, kPlistMaxDepth)) return std::nullopt;
    // A terminated copy, so that no look-ahead of the text parser can leave the buffer.
    const std::string text(bytes);
    plist_from_xml(text.c_str(), length, &root);
  }
  const Node tree(root);
  if (!tree) return std::nullopt;
  // No container surrounds the root, so counting starts at 0 and the outermost container becomes
  // level 1.
  return valueOf(tree.get(), 0);
}

std::optional<PlistValue> parsePlist(const Bytes& bytes) {
  return parsePlist(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<PlistDictionary> parsePlistDictionary(std::string_view bytes) {
  auto value = parsePlist(bytes);
  if (!value) return std::nullopt;
  // The cast to an rvalue selects the moving accessor, so the entries are not copied.
  return std::move(*value).takeDictionary();
}

std::optional<PlistDictionary> parsePlistDictionary(const Bytes& bytes) {
  return parsePlistDictionary(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> xmlPlist(const PlistValue& value) {
  const Node tree = nodeOf(value, Form::xml, 0);
  if (!tree) return std::nullopt;
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(tree.get(), &xml, &length);
  if (xml == nullptr) return std::nullopt;
  // The text is copied by its length into a string of its own before the library's buffer is
  // released.
  std::string text(xml, length);
  plist_to_xml_free(xml);
  return text;
}

std::optional<Bytes> binaryPlist(const PlistValue& value) {
  // Form::binary keeps fractions of a second and turns "CF$UID" dictionaries back into UIDs; the
  // remaining steps match xmlPlist.
  const Node tree = nodeOf(value, Form::binary, 0);
  if (!tree) return std::nullopt;
  char* bin = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(tree.get(), &bin, &length);
  if (bin == nullptr) return std::nullopt;
  Bytes bytes(bin, bin + length);
  plist_to_bin_free(bin);
  return bytes;
}

}  // namespace base
