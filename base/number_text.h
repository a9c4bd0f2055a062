#ifndef TARVIK_BASE_NUMBER_TEXT_H_
#define TARVIK_BASE_NUMBER_TEXT_H_

#include <string>

namespace base {

// The shortest text that reads back as exactly `value`, laid out as the platform writes a double:
// plain decimals with at least one digit after the point ("1.0", "0.25", "-0.0",
// "9007199254740992.0") for magnitudes from 1e-4 up to 2^53, and exponent form with a signed
// exponent of at least two digits outside that ("1e-05", "1.5e-07", "1e+16"). Zero is plain;
// the rest are "inf", "-inf" and "nan".
std::string shortestText(double value);

}  // namespace base

#endif  // TARVIK_BASE_NUMBER_TEXT_H_
