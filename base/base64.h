#ifndef TARVIK_BASE_BASE64_H_
#define TARVIK_BASE_BASE64_H_

#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace base {

// Base64 in the standard alphabet with "=" padding and no line breaks.
std::string base64(const Bytes& bytes);

// The bytes of a Base64 text, read strictly: nothing when the text holds any character outside
// the alphabet (a line break or a blank included), its length is not a multiple of four, or
// its padding is misplaced.
std::optional<Bytes> fromBase64(std::string_view text);

}  // namespace base

#endif  // TARVIK_BASE_BASE64_H_
