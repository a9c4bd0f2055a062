#ifndef TARVIK_BASE_PLIST_H_
#define TARVIK_BASE_PLIST_H_

// Property lists, XML and binary, read into plain values and written back as XML.
//
// The files come from the Mac being inspected, so they are treated as hostile: reading never
// throws and never crashes, and anything that is not a sound property list reads as nothing.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/date.h"

namespace base {

class PlistValue;
using PlistArray = std::vector<PlistValue>;
// Keys are looked up by any text (std::less<>), with no owned copy of the key made.
using PlistDictionary = std::map<std::string, PlistValue, std::less<>>;

// Arrays and dictionaries nest at most this deep; the outermost container is level 1.
inline constexpr std::size_t kPlistMaxDepth = 512;

// A binary property list may share objects, so that a small file can name a huge tree; one
// that expands to more objects than this (dictionary keys included) is refused.
inline constexpr std::size_t kPlistMaxBinaryValues = std::size_t{1} << 20;

// One value of a property list: a boolean, an integer, a real, a string, a date, data, an array
// or a dictionary.
//
// Integers are signed 64-bit. Binary property lists can also hold unsigned values above
// INT64_MAX; those are kept as such, never wrapped to a negative number: `integer()` gives
// nothing for them and `unsignedInteger()` gives them. Every integer has one form, so equality
// does not depend on how a value was built.
//
// Strings and dictionary keys are valid UTF-8. Equality is exact (a NaN real equals nothing).
// The constructors are implicit so that literals build values:
//   PlistDictionary{{"Label", "com.example.agent"}, {"RunAtLoad", true}, {"Nice", 5}}
class PlistValue {
 public:
  PlistValue(bool value) : value_(value) {}
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) PlistValue(Integer value) : value_(integerForm(value)) {}
  PlistValue(double value) : value_(value) {}
  PlistValue(std::string value) : value_(std::move(value)) {}
  PlistValue(const char* value) : value_(std::string(value)) {}
  PlistValue(Date value) : value_(value) {}
  PlistValue(Bytes value) : value_(std::move(value)) {}
  PlistValue(PlistArray value) : value_(std::move(value)) {}
  PlistValue(PlistDictionary value) : value_(std::move(value)) {}

  std::optional<bool> boolean() const;
  // The integer when it fits in int64_t.
  std::optional<std::int64_t> integer() const;
  // The integer when it is not negative, up to UINT64_MAX.
  std::optional<std::uint64_t> unsignedInteger() const;
  // Only a real: integers do not read as reals.
  std::optional<double> real() const;
  const std::string* string() const;
  std::optional<Date> date() const;
  const Bytes* data() const;
  const PlistArray* array() const;
  const PlistDictionary* dictionary() const;
  // The dictionary moved out of the value, or nothing when the value is no dictionary.
  std::optional<PlistDictionary> takeDictionary() &&;

  bool operator==(const PlistValue& other) const;

 private:
  // Integers above INT64_MAX take the unsigned alternative, every other the signed one.
  using Storage = std::variant<bool, std::int64_t, std::uint64_t, double, std::string, Date, Bytes,
                               PlistArray, PlistDictionary>;

  template <std::integral Integer>
  static Storage integerForm(Integer value) {
    if constexpr (std::is_signed_v<Integer>) {
      return std::int64_t{value};
    } else if (static_cast<std::uint64_t>(value) > std::uint64_t{INT64_MAX}) {
      return std::uint64_t{value};
    } else {
      return static_cast<std::int64_t>(value);
    }
  }

  Storage value_;
};

// Reads an XML or a binary property list (told apart by the binary header "bplist00").
// Nothing when the bytes are not a sound property list, including:
//   - arrays and dictionaries nested deeper than kPlistMaxDepth, found by a scan of the bytes
//     before they are parsed;
//   - a binary list whose objects refer to themselves, point outside the file, or expand to
//     more than kPlistMaxBinaryValues values;
//   - an XML <integer> that is not a decimal or 0x-hexadecimal number in range (a leading 0 is
//     refused, as it would read as octal), a <real> that is not a decimal number, nan or
//     [+-]inf[inity], a <date> not of the form YYYY-MM-DDTHH:MM:SSZ (a fraction of a second is
//     allowed and dropped); the underlying parser would read each of these as some number
//     without a word;
//   - a string or key that is not valid UTF-8, and a binary ASCII string holding a byte
//     outside 0x01-0x7F or a UTF-16 string holding U+0000 (the parser would cut it);
//   - a non-finite date; an input of 4 GiB or more.
// A dictionary that names a key twice keeps the last value. A keyed-archive UID reads as the
// dictionary {"CF$UID": n}, the form the XML format writes it in. Binary dates are exact; XML
// dates are whole seconds.
std::optional<PlistValue> parsePlist(const Bytes& bytes);
std::optional<PlistValue> parsePlist(std::string_view bytes);
// The dictionary a property list holds at its top, or nothing when parsePlist gives nothing or
// a value of another type.
std::optional<PlistDictionary> parsePlistDictionary(const Bytes& bytes);
std::optional<PlistDictionary> parsePlistDictionary(std::string_view bytes);

// Writes `value` as an XML property list. Reals are written with full precision, and NaN and
// the infinities as nan, +infinity and -infinity (read back as such); -0.0 is written as 0.0.
// Dates are written as the whole second at or before them. Nothing when the value cannot be
// written faithfully: a string or key that is not valid UTF-8 or holds U+0000, a date before
// Date::distantPast() or from the year 10000 on, or containers nested deeper than
// kPlistMaxDepth.
std::optional<std::string> xmlPlist(const PlistValue& value);

// Writes `value` as a binary property list ("bplist00"), with the refusals of xmlPlist but for
// dates, which are kept exactly. A dictionary holding only "CF$UID" and a whole number is
// written as the UID it stands for, the form parsePlist reads a UID in, so that keyed archives
// read back as they were.
std::optional<Bytes> binaryPlist(const PlistValue& value);

}  // namespace base

#endif  // TARVIK_BASE_PLIST_H_
