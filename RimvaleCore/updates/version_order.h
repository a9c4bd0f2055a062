#ifndef TARVIK_RIMVALECORE_UPDATES_VERSION_ORDER_H_
#define TARVIK_RIMVALECORE_UPDATES_VERSION_ORDER_H_

// The one order of version texts of the update feature. It looks only at the numbers in a text,
// so "v2.1", "2.1 beta" and "2.1" are the same version and "1.10" comes after "1.9". Every
// version comparison of the update feature goes through `Updates::order`.

#include <compare>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rimvale {

// The numeric parts of a version text, in text order: the maximal runs of characters (grapheme
// clusters) that have a Unicode numeric value, each read as a decimal number. A run that is not
// made of ASCII digits only, or that does not fit 64 bits, counts as 0. "v1..2." gives {1, 2};
// a text without numbers gives {}.
std::vector<std::int64_t> versionParts(std::string_view text);

namespace Updates {

// Less when `a` is the older version, greater when it is the newer, equivalent when equal in
// this order: the parts compared position by position, a missing part counting as 0. So "1",
// "1.0" and "1.0.0" are equivalent, "1.02" equals "1.2", "" equals "0" and "2.0b1" comes after
// "2.0".
std::weak_ordering order(std::string_view a, std::string_view b);

}  // namespace Updates
}  // namespace rimvale

#endif  // TARVIK_RIMVALECORE_UPDATES_VERSION_ORDER_H_
