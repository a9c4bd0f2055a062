#ifndef TARVIK_BASE_PERCENT_CODING_H_
#define TARVIK_BASE_PERCENT_CODING_H_

// Percent-encoding of texts inside addresses (RFC 3986): each byte written as "%" and two
// upper-case hexadecimal digits unless it may stand as itself.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// `text` with every byte percent-encoded but the ASCII letters and digits and the characters
// of `kept`.
std::string percentEncoded(std::string_view text, std::string_view kept);

// `text` with every "%" and two hexadecimal digits (either case) replaced by that byte; every
// other character, "+" among them, stays. Nothing when a "%" is not followed by two
// hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view text);

}  // namespace base

#endif  // TARVIK_BASE_PERCENT_CODING_H_
