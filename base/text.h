#ifndef TARVIK_BASE_TEXT_H_
#define TARVIK_BASE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Unicode operations on UTF-8 texts. Inputs are expected to be well-formed (repair outside
// input with repairUtf8 first); ill-formed input never crashes, though what it gives back is
// unspecified.

// Whether every byte of `text` is ASCII.
bool isAscii(std::string_view text);

// The canonical composition (NFC) of `text`. ASCII texts come back as they are.
std::string nfc(std::string_view utf8);

// Whether two texts are canonically equivalent: equal once both are in NFC.
bool canonicallyEqual(std::string_view a, std::string_view b);

// The full Unicode lower-case mapping in the root locale, with its context rules:
// "İ" becomes "i̇" (i and U+0307) and a final capital sigma becomes "ς".
std::string lowercased(std::string_view text);

// The full Unicode upper-case mapping in the root locale: "ß" becomes "SS".
std::string uppercased(std::string_view text);

// The fold of `text` for searching, with no locale: case-, diacritic- and width-insensitive.
// Full-width ASCII forms (U+FF01 to U+FF5E) become ASCII, the ideographic space U+3000 a space
// and half-width katakana full-width; then the text is decomposed (NFD), fully case-folded, its
// nonspacing marks dropped and the rest composed again (NFC). So "É" and "e", and "Ａ" and "a",
// fold alike. Unlike compatibility normalization it leaves superscripts and circled digits as
// they are (only case folding splits a few ligatures such as "ﬁ").
std::string searchFolded(std::string_view text);

// Whether two texts are equal ignoring case: equal once both are fully case-folded (default
// folding, no locale), so "STRASSE" equals "straße" and "ǅ" equals "ǆ". No normalization.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The extended grapheme clusters of `text` (what a reader counts as characters), as views into
// `text`, in order. "\r\n" is one cluster, as is a letter with its combining marks.
std::vector<std::string_view> graphemes(std::string_view text);
std::size_t graphemeCount(std::string_view text);

// The first `count` grapheme clusters of `text`; all of it when it has no more than that.
std::string prefixGraphemes(std::string_view text, std::size_t count);

// The first scalar of `text`, or U+FFFD when it is empty or starts with an ill-formed sequence.
char32_t firstScalar(std::string_view text);

// Whether `scalar` has the Unicode property Alphabetic.
bool isAlphabetic(char32_t scalar);

// Whether `scalar` has the Unicode property White_Space: spaces, tabs, line breaks, the no-break
// space and the other Unicode spaces.
bool isWhiteSpace(char32_t scalar);

// Whether `scalar` has the Unicode property Lowercase.
bool isLowercase(char32_t scalar);

// Whether `scalar` has the Unicode property Cased.
bool isCased(char32_t scalar);

// Whether `scalar` has a numeric value: numeric type decimal, digit or numeric.
bool isNumeric(char32_t scalar);

// The Unicode general category of a scalar. The values are those of ICU's UCharCategory, so they
// can be stored or compared as numbers. Surrogate code points read as `surrogate`, values past
// U+10FFFF as `unassigned`.
enum class GeneralCategory : std::int8_t {
  unassigned = 0,             // Cn
  uppercaseLetter = 1,        // Lu
  lowercaseLetter = 2,        // Ll
  titlecaseLetter = 3,        // Lt
  modifierLetter = 4,         // Lm
  otherLetter = 5,            // Lo
  nonspacingMark = 6,         // Mn
  enclosingMark = 7,          // Me
  spacingMark = 8,            // Mc
  decimalNumber = 9,          // Nd
  letterNumber = 10,          // Nl
  otherNumber = 11,           // No
  spaceSeparator = 12,        // Zs
  lineSeparator = 13,         // Zl
  paragraphSeparator = 14,    // Zp
  control = 15,               // Cc
  format = 16,                // Cf
  privateUse = 17,            // Co
  surrogate = 18,             // Cs
  dashPunctuation = 19,       // Pd
  openPunctuation = 20,       // Ps
  closePunctuation = 21,      // Pe
  connectorPunctuation = 22,  // Pc
  otherPunctuation = 23,      // Po
  mathSymbol = 24,            // Sm
  currencySymbol = 25,        // Sc
  modifierSymbol = 26,        // Sk
  otherSymbol = 27,           // So
  initialPunctuation = 28,    // Pi
  finalPunctuation = 29,      // Pf
};

GeneralCategory generalCategory(char32_t scalar);

// `text` with every occurrence of `from` replaced by `to`, byte for byte, from the
// start; the inserted texts are never searched. An empty `from` changes nothing.
std::string replacingEvery(std::string_view text, std::string_view from, std::string_view to);

// `pieces` with `separator` between each two: {"a", "b"} and ", " give "a, b".
std::string joined(const std::vector<std::string>& pieces, std::string_view separator);

// `text` without the whitespace at its start and end, scalar by scalar. Whitespace is the
// general category Zs and the tab U+0009; line breaks stay.
std::string trimmingWhitespace(std::string_view text);

// The dot-separated pieces of `text` but the last, empty pieces dropped, joined again by single
// dots: "com.maker.app" gives "com.maker", "a..b.c." gives "a.b", "app" gives "".
std::string allButLastDottedPiece(std::string_view text);

// `text` without whitespace and line breaks at its start and end: the general categories Zs, Zl
// and Zp, U+0009 to U+000D, and U+0085.
std::string trimmingWhitespaceAndNewlines(std::string_view text);

}  // namespace base

#endif  // TARVIK_BASE_TEXT_H_
