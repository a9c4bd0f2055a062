/*
 * Implements Unicode operations on UTF-8 texts, with ICU doing the mapping, normalizing and
 * segmenting. Several functions first test for pure ASCII and then skip ICU. When ICU reports a
 * failure, the mappings give back the input unchanged and the grapheme walk treats the whole text
 * as one cluster. The three grapheme functions share one walker, and both trimming functions share
 * one template that differs only in its test. The sole lasting state is a break iterator kept per
 * thread.
 */
#include "base/text.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "base/utf8.h"

namespace base {
namespace {

// Larger values are turned away before the cast to ICU's signed UChar32, where 0xFFFFFFFF would
// become -1.
constexpr char32_t kLastScalar = 0x10FFFF;

// The character break iterator of the root locale, made once per thread since making one is
// far dearer than using it. Null if ICU cannot make one.
icu::BreakIterator* characterBreaks() {
  // The iterator carries a text and a position, so threads cannot share it. For the same reason an
  // onCluster callback must not start another walk over non-ASCII text on its thread: that would
  // move this iterator. A failed creation is remembered as null and not tried again on that
  // thread.
  thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return iterator.get();
}

// Calls onCluster with each extended grapheme cluster of `text` in order, while it returns true.
template <typename OnCluster>
void forEachGrapheme(std::string_view text, OnCluster onCluster) {
  if (isAscii(text)) {
    // In ASCII only "\r\n" joins two characters into one cluster.
    for (std::size_t at = 0; at < text.size();) {
      // compare() clips at the end of the text, so a final lone "\r" does not match and counts as
      // one character.
      const std::size_t length = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
      if (!onCluster(text.substr(at, length))) return;
      at += length;
    }
    return;
  }
  UErrorCode status = U_ZERO_ERROR;
  // Opening the UTF-8 directly makes the break positions byte offsets, which substr can use
  // without conversion.
  icu::LocalUTextPointer utext(
      utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
  icu::BreakIterator* iterator = characterBreaks();
  // This must come before first(): the iterator still refers to the text of the thread's previous
  // walk. If opening the text failed, setText does nothing and the status check below catches it.
  if (iterator != nullptr) iterator->setText(utext.getAlias(), status);
  if (iterator == nullptr || U_FAILURE(status)) {
    onCluster(text);
    return;
  }
  std::int32_t start = iterator->first();
  // Each boundary ends one cluster and starts the next, so the clusters cover the text without
  // gaps.
  for (std::int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
       start = end, end = iterator->next()) {
    if (!onCluster(text.substr(start, end - start))) return;
  }
}

// Where the sequence that ends at `end` starts: the nearest byte before `end` that is not a
// trail byte, looking back at most four bytes and never before `floor`.
std::size_t lastSequenceStart(std::string_view text, std::size_t end, std::size_t floor) {
  // `end` must be above `floor`, or the subtraction could wrap; the loop in trimming sees to that.
  // For "a" followed by E2 80 A9 and `end` 4, the start moves from 3 over two trail bytes to 1,
  // the lead byte.
  std::size_t start = end - 1;
  while (start > floor && end - start < 4 &&
         (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  return start;
}

// Cuts whole scalars from both ends while isTrimmed accepts them. Ill-formed bytes stop the cut,
// so they are kept.
template <typename IsTrimmed>
std::string trimming(std::string_view text, IsTrimmed isTrimmed) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    const Utf8Step step = readUtf8(text.substr(begin));
    if (!step.valid || !isTrimmed(step.scalar)) break;
    begin += step.length;
  }
  std::size_t end = text.size();
  // `begin` is the floor for looking back, so the two cuts cannot overlap. A text that is trimmed
  // entirely has begin == end and skips this loop.
  while (end > begin) {
    const std::size_t start = lastSequenceStart(text, end, begin);
    const Utf8Step step = readUtf8(text.substr(start, end - start));
    // The length test catches stray trail bytes. In "a", space, 80 the sequence seems to start at
    // the space, but the step read there covers 1 byte of 2, so the cut stops.
    if (!step.valid || step.length != end - start || !isTrimmed(step.scalar)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

bool isWhitespace(char32_t scalar) {
  // The tab is tested by itself because its general category is control, not space separator.
  return scalar == U'\t' || generalCategory(scalar) == GeneralCategory::spaceSeparator;
}

bool isWhitespaceOrNewline(char32_t scalar) {
  // These line breaks have the category control, so the categories below would miss them.
  if ((scalar >= U'\t' && scalar <= U'\r') || scalar == U'\u0085') return true;
  const GeneralCategory category = generalCategory(scalar);
  return category == GeneralCategory::spaceSeparator ||
         category == GeneralCategory::lineSeparator ||
         category == GeneralCategory::paragraphSeparator;
}

}  // namespace

bool isAscii(std::string_view text) { return asciiPrefixLength(text) == text.size(); }

std::string nfc(std::string_view utf8) {
  // ASCII is already in NFC.
  if (isAscii(utf8)) return std::string(utf8);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  std::string composed;
  icu::StringByteSink<std::string> sink(&composed, static_cast<std::int32_t>(utf8.size()));
  // The normalizer may be used only if fetching it succeeded. The sink appends to `composed`; the
  // size given to it is a capacity hint, not a limit.
  if (U_SUCCESS(status)) normalizer->normalizeUTF8(0, utf8, sink, nullptr, status);
  return U_SUCCESS(status) ? composed : std::string(utf8);
}

// Equal bytes settle it without normalizing. Otherwise C3 A9 and "e" with CC 81 both compose to
// the same two bytes.
bool canonicallyEqual(std::string_view a, std::string_view b) { return a == b || nfc(a) == nfc(b); }

std::string lowercased(std::string_view text) {
  if (isAscii(text)) {
    std::string lower(text);
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::string lower;
  icu::StringByteSink<std::string> sink(&lower, static_cast<std::int32_t>(text.size()));
  // "" is the root locale, so no language's special rules apply.
  icu::CaseMap::utf8ToLower("", 0, text, sink, nullptr, status);
  return U_SUCCESS(status) ? lower : std::string(text);
}

namespace {

// Folding is for comparing, not for display: "ß" becomes "ss", so the result can have more
// characters than the text.
std::string caseFolded(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::string folded;
  icu::StringByteSink<std::string> sink(&folded, static_cast<std::int32_t>(text.size()));
  icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, text, sink, nullptr, status);
  return U_SUCCESS(status) ? folded : std::string(text);
}

}  // namespace

std::string uppercased(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  std::string upper;
  icu::StringByteSink<std::string> sink(&upper, static_cast<std::int32_t>(text.size()));
  icu::CaseMap::utf8ToUpper("", 0, text, sink, nullptr, status);
  return U_SUCCESS(status) ? upper : std::string(text);
}

namespace {

constexpr char32_t kFirstFullWidthAscii = 0xFF01;
constexpr char32_t kLastFullWidthAscii = 0xFF5E;
// The full-width forms run parallel to ASCII: 0xFF01 - 0xFEE0 is 0x21, "!", and 0xFF5E - 0xFEE0 is
// 0x7E, "~". The ideographic space lies outside that run and needs its own case.
constexpr char32_t kFullWidthAsciiOffset = 0xFEE0;
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kFirstHalfWidthKatakana = 0xFF61;
constexpr char32_t kLastHalfWidthKatakana = 0xFF9F;

// `text` with full-width ASCII made ASCII and half-width katakana made full-width. Each
// half-width form has a narrow compatibility mapping to exactly its full-width form.
icu::UnicodeString widthFolded(const icu::UnicodeString& text, UErrorCode& status) {
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  icu::UnicodeString folded;
  for (std::int32_t at = 0; at < text.length();) {
    const UChar32 c = text.char32At(at);
    // Advances by one or two UTF-16 units, so a surrogate pair is read as one character and not
    // split.
    at += U16_LENGTH(c);
    const auto scalar = static_cast<char32_t>(c);
    icu::UnicodeString full;
    if (scalar >= kFirstFullWidthAscii && scalar <= kLastFullWidthAscii) {
      folded.append(static_cast<UChar32>(scalar - kFullWidthAsciiOffset));
    } else if (scalar == kIdeographicSpace) {
      folded.append(static_cast<UChar32>(U' '));
    } else if (scalar >= kFirstHalfWidthKatakana && scalar <= kLastHalfWidthKatakana &&
               U_SUCCESS(status) && nfkd->getDecomposition(c, full)) {
      // U+FF76 becomes U+30AB, for example. Only this range asks for the compatibility mapping,
      // which keeps superscripts and the like untouched. Without a mapping or a normalizer the
      // character falls to the last branch as it is.
      folded.append(full);
    } else {
      folded.append(c);
    }
  }
  return folded;
}

// Expects decomposed text: in a composed "é" the accent is part of the letter and would stay.
// Spacing and enclosing marks are kept.
icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& text) {
  icu::UnicodeString kept;
  for (std::int32_t at = 0; at < text.length();) {
    const UChar32 c = text.char32At(at);
    at += U16_LENGTH(c);
    if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
  }
  return kept;
}

}  // namespace

std::string searchFolded(std::string_view text) {
  // One status runs through all the steps. After a failure the normalizers are no longer called,
  // and the half-folded text is dropped at the end in favour of the input. In a good run "É"
  // becomes E and U+0301, then e and U+0301, then "e".
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfcForm = icu::Normalizer2::getNFCInstance(status);
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // The width step comes first so that a half-width voiced mark becomes the combining mark it
  // stands for, and goes with the other marks.
  icu::UnicodeString folded = widthFolded(source, status);
  if (U_SUCCESS(status)) folded = nfd->normalize(folded, status);
  folded.foldCase(U_FOLD_CASE_DEFAULT);
  // Case folding may map a letter to one with a mark of its own ("ǰ"), so decompose again.
  if (U_SUCCESS(status)) folded = nfd->normalize(folded, status);
  folded = withoutNonspacingMarks(folded);
  // Composing again rejoins what decomposition split but mark removal left, such as the parts of a
  // Hangul syllable.
  if (U_SUCCESS(status)) folded = nfcForm->normalize(folded, status);
  if (U_FAILURE(status)) return std::string(text);
  std::string utf8;
  folded.toUTF8String(utf8);
  return utf8;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  // The short path needs both texts to be ASCII. With one non-ASCII text, folding can still make
  // them equal, as with "ss" and "ß".
  if (isAscii(a) && isAscii(b)) return lowercased(a) == lowercased(b);
  return caseFolded(a) == caseFolded(b);
}

std::vector<std::string_view> graphemes(std::string_view text) {
  std::vector<std::string_view> clusters;
  forEachGrapheme(text, [&](std::string_view cluster) {
    clusters.push_back(cluster);
    return true;
  });
  return clusters;
}

// Walks the whole text on each call, so keep the result rather than asking again in a loop.
std::size_t graphemeCount(std::string_view text) {
  std::size_t count = 0;
  forEachGrapheme(text, [&](std::string_view) {
    ++count;
    return true;
  });
  return count;
}

std::string prefixGraphemes(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  std::size_t taken = 0;
  forEachGrapheme(text, [&](std::string_view cluster) {
    // Tested before taking, so a count of 0 stops at the first cluster with `end` still 0 and
    // gives an empty text.
    if (taken == count) return false;
    ++taken;
    // The cluster is a view into `text`, so the pointer difference is its byte offset. For "e"
    // with CC 81 and then "a", a count of 1 ends at byte 3.
    end = static_cast<std::size_t>(cluster.data() - text.data()) + cluster.size();
    return true;
  });
  return std::string(text.substr(0, end));
}

char32_t firstScalar(std::string_view text) {
  const Utf8Step step = readUtf8(text);
  return step.valid ? step.scalar : kReplacementCharacter;
}

bool isAlphabetic(char32_t scalar) {
  return scalar <= kLastScalar &&
         u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_ALPHABETIC);
}

bool isWhiteSpace(char32_t scalar) {
  return scalar <= kLastScalar &&
         u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_WHITE_SPACE);
}

bool isLowercase(char32_t scalar) {
  return scalar <= kLastScalar &&
         u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_LOWERCASE);
}

bool isCased(char32_t scalar) {
  return scalar <= kLastScalar && u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_CASED);
}

// Wider than the number categories: the ideograph for one has a numeric value though its category
// is otherLetter.
bool isNumeric(char32_t scalar) {
  return scalar <= kLastScalar &&
         u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// generalCategory casts ICU's number straight to the enum, so each value must match. These checks
// turn a mismatch into a build error instead of wrong categories at run time.
static_assert(static_cast<int>(GeneralCategory::unassigned) == U_UNASSIGNED);
static_assert(static_cast<int>(GeneralCategory::uppercaseLetter) == U_UPPERCASE_LETTER);
static_assert(static_cast<int>(GeneralCategory::lowercaseLetter) == U_LOWERCASE_LETTER);
static_assert(static_cast<int>(GeneralCategory::titlecaseLetter) == U_TITLECASE_LETTER);
static_assert(static_cast<int>(GeneralCategory::modifierLetter) == U_MODIFIER_LETTER);
static_assert(static_cast<int>(GeneralCategory::otherLetter) == U_OTHER_LETTER);
static_assert(static_cast<int>(GeneralCategory::nonspacingMark) == U_NON_SPACING_MARK);
static_assert(static_cast<int>(GeneralCategory::enclosingMark) == U_ENCLOSING_MARK);
static_assert(static_cast<int>(GeneralCategory::spacingMark) == U_COMBINING_SPACING_MARK);
static_assert(static_cast<int>(GeneralCategory::decimalNumber) == U_DECIMAL_DIGIT_NUMBER);
static_assert(static_cast<int>(GeneralCategory::letterNumber) == U_LETTER_NUMBER);
static_assert(static_cast<int>(GeneralCategory::otherNumber) == U_OTHER_NUMBER);
static_assert(static_cast<int>(GeneralCategory::spaceSeparator) == U_SPACE_SEPARATOR);
static_assert(static_cast<int>(GeneralCategory::lineSeparator) == U_LINE_SEPARATOR);
static_assert(static_cast<int>(GeneralCategory::paragraphSeparator) == U_PARAGRAPH_SEPARATOR);
static_assert(static_cast<int>(GeneralCategory::control) == U_CONTROL_CHAR);
static_assert(static_cast<int>(GeneralCategory::format) == U_FORMAT_CHAR);
static_assert(static_cast<int>(GeneralCategory::privateUse) == U_PRIVATE_USE_CHAR);
static_assert(static_cast<int>(GeneralCategory::surrogate) == U_SURROGATE);
static_assert(static_cast<int>(GeneralCategory::dashPunctuation) == U_DASH_PUNCTUATION);
static_assert(static_cast<int>(GeneralCategory::openPunctuation) == U_START_PUNCTUATION);
static_assert(static_cast<int>(GeneralCategory::closePunctuation) == U_END_PUNCTUATION);
static_assert(static_cast<int>(GeneralCategory::connectorPunctuation) == U_CONNECTOR_PUNCTUATION);
static_assert(static_cast<int>(GeneralCategory::otherPunctuation) == U_OTHER_PUNCTUATION);
static_assert(static_cast<int>(GeneralCategory::mathSymbol) == U_MATH_SYMBOL);
static_assert(static_cast<int>(GeneralCategory::currencySymbol) == U_CURRENCY_SYMBOL);
static_assert(static_cast<int>(GeneralCategory::modifierSymbol) == U_MODIFIER_SYMBOL);
static_assert(static_cast<int>(GeneralCategory::otherSymbol) == U_OTHER_SYMBOL);
static_assert(static_cast<int>(GeneralCategory::initialPunctuation) == U_INITIAL_PUNCTUATION);
static_assert(static_cast<int>(GeneralCategory::finalPunctuation) == U_FINAL_PUNCTUATION);

GeneralCategory generalCategory(char32_t scalar) {
  if (scalar > kLastScalar) return GeneralCategory::unassigned;
  return static_cast<GeneralCategory>(u_charType(static_cast<UChar32>(scalar)));
}

std::string trimmingWhitespace(std::string_view text) { return trimming(text, isWhitespace); }

std::string trimmingWhitespaceAndNewlines(std::string_view text) {
  return trimming(text, isWhitespaceOrNewline);
}

std::string replacingEvery(std::string_view text, std::string_view from, std::string_view to) {
  // An empty `from` would be found at `start` every time without moving it, and the loop would not
  // end.
  if (from.empty()) return std::string(text);
  std::string result;
  std::size_t start = 0;
  for (std::size_t found = text.find(from); found != std::string_view::npos;
       found = text.find(from, start)) {
    result.append(text.substr(start, found - start)).append(to);
    // Continues after the match, so matches do not overlap: "aa" replaced by "b" in "aaa" gives
    // "ba".
    start = found + from.size();
  }
  return result.append(text.substr(start));
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // The test is on position, not content, so empty pieces keep their separators: {"", "a"} with
    // "," gives ",a".
    if (i > 0) text += separator;
    text += pieces[i];
  }
  return text;
}

std::string allButLastDottedPiece(std::string_view text) {
  std::string joined;
  std::string_view last;
  for (std::size_t start = 0; start <= text.size();) {
    // With no dot left, find gives npos and min turns it into the text's end, so the last piece is
    // handled like the others.
    const std::size_t dot = std::min(text.find('.', start), text.size());
    if (dot > start) {
      // A piece is joined only once another non-empty one follows it, so the final one stays
      // behind in `last`. In "a..b.c." reading b joins "a", reading c makes "a.b", and c is left
      // out.
      if (!last.empty()) {
        if (!joined.empty()) joined += '.';
        joined += last;
      }
      last = text.substr(start, dot - start);
    }
    start = dot + 1;
  }
  return joined;
}

}  // namespace base
