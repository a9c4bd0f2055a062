#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_WIDE_NUMBER_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_WIDE_NUMBER_H_

// A 128-bit integer for the document helpers' sums of two 64-bit values (a page index plus a
// stored first number, a Bates start plus a count), which therefore never overflow.

#include <cstdint>
#include <optional>
#include <string>

namespace crandle {

__extension__ typedef __int128 WideInt;

// The decimal text of `value`, with a leading "-" when it is negative.
std::string decimalText(WideInt value);

// `value` as a 64-bit integer, or nothing when it lies outside that range.
std::optional<std::int64_t> narrowed(WideInt value);

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_WIDE_NUMBER_H_
