#ifndef TARVIK_BASE_NUMBER_TEXT_H_
#define TARVIK_BASE_NUMBER_TEXT_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The shortest text that reads back as exactly `value`, laid out as the platform writes a double:
// plain decimals with at least one digit after the point ("1.0", "0.25", "-0.0",
// "9007199254740992.0") for magnitudes from 1e-4 up to 2^53, and exponent form with a signed
// exponent of at least two digits outside that ("1e-05", "1.5e-07", "1e+16"). Zero is plain;
// the rest are "inf", "-inf" and "nan".
std::string shortestText(double value);

// A decimal integer written strictly: an optional "+" or "-", then one or more ASCII digits and
// nothing else, within 64 bits. "+5" gives 5; " 5", "5 ", "1e3", "0x10", "" and
// "99999999999999999999" give nothing.
std::optional<std::int64_t> strictDecimal(std::string_view text);

// `text` read in full as a floating-point number, as the platform reads one: an optional sign,
// then decimal digits with an optional point and exponent ("+1", ".5", "1e3"), a hexadecimal
// number after "0x" ("0x1p3"), "inf", "infinity" or "nan" in any case. Nothing for anything else,
// blanks included, and for a number beyond the range of a double.
std::optional<double> readDouble(std::string_view text);

}  // namespace base

#endif  // TARVIK_BASE_NUMBER_TEXT_H_
