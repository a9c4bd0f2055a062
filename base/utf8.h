#ifndef TARVIK_BASE_UTF8_H_
#define TARVIK_BASE_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/bytes.h"

namespace base {

// The replacement character that stands in for every ill-formed sequence.
inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One step of decoding: the scalar at the start of some bytes and the length of its sequence.
// An ill-formed sequence reads as not `valid`, with `scalar` U+FFFD and `length` the size of
// its maximal subpart (at least 1), so that decoding goes on right after it.
struct Utf8Step {
  char32_t scalar = kReplacementCharacter;
  std::size_t length = 0;
  bool valid = false;
};

// Reads the sequence at the start of `bytes`. Empty input gives length 0 and not valid.
Utf8Step readUtf8(std::string_view bytes);

// The number of leading bytes of `bytes` that are ASCII (below 0x80).
std::size_t asciiPrefixLength(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 (no overlongs, surrogates or scalars past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Decodes `bytes` as UTF-8 and replaces each maximal subpart of an ill-formed sequence with one
// U+FFFD, the practice the Unicode Standard recommends: F0 80 80 gives three replacements,
// E1 80 41 gives one and then "A". Well-formed input comes back unchanged.
std::string repairUtf8(std::string_view bytes);
std::string repairUtf8(const Bytes& bytes);

// The offset in `bytes` of what stands at `repairedOffset` in repairUtf8(bytes): a byte of a
// well-formed run maps to itself, a byte of a replacement to the start of the subpart it
// replaced, and an offset at or past the repaired text's end to the end of `bytes`.
std::size_t offsetBeforeRepair(std::string_view bytes, std::size_t repairedOffset);
std::size_t offsetBeforeRepair(const Bytes& bytes, std::size_t repairedOffset);

}  // namespace base

#endif  // TARVIK_BASE_UTF8_H_
