#ifndef TARVIK_RIMVALECORE_APPS_KEYED_ARCHIVE_H_
#define TARVIK_RIMVALECORE_APPS_KEYED_ARCHIVE_H_

#include <cstddef>
#include <optional>

#include "base/bytes.h"
#include "base/plist.h"

// Reading the keyed archives that macOS writes for object graphs (a property list whose
// "$objects" hold the objects and "$top" names the root by reference), for the few classes of
// plain values only.
namespace rimvale::KeyedArchive {

// The most bytes of texts and data that one decoded archive may hold.
inline constexpr std::size_t kMostBytes = 64 * 1024 * 1024;

// The root object of a keyed archive in a binary or XML property list, as a property-list
// value: dictionaries (NSDictionary, with text keys) and arrays (NSArray), and their mutable
// forms, become dictionaries and arrays; strings, data and numbers stay what they are; a UUID
// (NSUUID) becomes its text in upper case, 8-4-4-4-12 digits.
//
// Nothing when the bytes are not such an archive, or when the root or anything it reaches:
//   - is of any other class (dates, sets, URLs, classes of apps), named by "$classname";
//   - is missing ($null) inside a dictionary or an array, or is a dictionary key of another kind;
//   - refers to an object outside "$objects", or to one that holds itself;
//   - nests deeper than base::kPlistMaxDepth, expands to more than `mostValues` values or
//     holds more than kMostBytes of texts and data in all (dictionary keys included; a shared
//     object counts once for every place that names it, so that a small archive cannot name a
//     huge tree).
std::optional<base::PlistValue> decode(const base::Bytes& bytes,
                                       std::size_t mostValues = base::kPlistMaxBinaryValues);

}  // namespace rimvale::KeyedArchive

#endif  // TARVIK_RIMVALECORE_APPS_KEYED_ARCHIVE_H_
