#ifndef TARVIK_BASE_STANDARD_COMPARE_H_
#define TARVIK_BASE_STANDARD_COMPARE_H_

#include <compare>
#include <string_view>

namespace base {

// Compares two UTF-8 texts as a file browser orders names: by the collation of the current
// locale, with runs of digits compared by their numeric value ("Viewer 9" before "Viewer 10"),
// letter case ignored and accents kept. One collator is made on first use and shared; it may be
// used from several threads at once.
std::weak_ordering localizedStandardCompare(std::string_view a, std::string_view b);

}  // namespace base

#endif  // TARVIK_BASE_STANDARD_COMPARE_H_
