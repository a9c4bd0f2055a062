/*
 * Checks the text of an XML property list for the nesting depth of its arrays and dicts and for
 * the form of its integers, reals and dates. isWithinLimits moves from one "<" to the next with a
 * depth counter, building no tree and using no recursion. At each stop skippedLength passes over
 * markup that is not a tag, readTag reads a tag, and textCheckFor picks the check for the text
 * that follows. Names and text of other elements are not judged here.
 */
#include "base/xml_plist_scan.h"

#include <charconv>
#include <cstdint>
#include <optional>

namespace base::xml_plist {
namespace {

constexpr std::string_view kWhitespace = " \t\r\n";
// No real length can equal npos, so it can share a return type with lengths.
constexpr std::size_t kUnterminated = std::string_view::npos;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhitespace);
  // Text of nothing but whitespace becomes empty, which all three text checks refuse.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

// Removes a leading "+" or "-"; true when it was "-".
bool takeSign(std::string_view& text) {
  if (text.empty() || (text[0] != '+' && text[0] != '-')) return false;
  const bool negative = text[0] == '-';
  text.remove_prefix(1);
  return negative;
}

std::size_t takeDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && isDigit(text[count])) ++count;
  text.remove_prefix(count);
  return count;
}

// Decimal without a leading zero, or 0x-hexadecimal; signed values down to INT64_MIN and
// unsigned ones up to UINT64_MAX.
bool isIntegerText(std::string_view text) {
  // The sign is taken off here because from_chars accepts none for an unsigned type; a second
  // sign, as in "+-5", therefore fails.
  const bool negative = takeSign(text);
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  } else if (text.size() > 1 && text[0] == '0') {
    return false;
  }
  std::uint64_t magnitude = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
  // An overflow sets `error`, and trailing characters leave `stop` short of `end`, as in "12a".
  if (text.empty() || error != std::errc{} || stop != end) return false;
  // A negative value may reach 2^63, one more than the largest positive int64:
  // "-9223372036854775808" passes and "-9223372036854775809" fails.
  return !negative || magnitude <= std::uint64_t{1} << 63;
}

// Only `text` is folded, and only its ASCII letters, so `lowercase` must already be in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view lowercase) {
  if (text.size() != lowercase.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
    if (c != lowercase[i]) return false;
  }
  return true;
}

// [+-] digits [. digits] [e [+-] digits], or [+-] nan, inf or infinity.
bool isRealText(std::string_view text) {
  takeSign(text);
  if (equalsIgnoringCase(text, "nan") || equalsIgnoringCase(text, "inf") ||
      equalsIgnoringCase(text, "infinity")) {
    return true;
  }
  // Digits on both sides of the point count together, so "5." and ".5" pass and "." fails.
  std::size_t digits = takeDigits(text);
  if (text.starts_with('.')) {
    text.remove_prefix(1);
    digits += takeDigits(text);
  }
  if (digits == 0) return false;
  if (text.starts_with('e') || text.starts_with('E')) {
    text.remove_prefix(1);
    takeSign(text);
    if (takeDigits(text) == 0) return false;
  }
  return text.empty();
}

// `month` must be 1 to 12, as it indexes the table. The year 2000 is a leap year, 1900 is not.
int daysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// YYYY-MM-DDTHH:MM:SS[.fraction]Z, the year of one to four digits.
bool isDateText(std::string_view text) {
  std::string_view rest = text;
  const std::size_t yearDigits = takeDigits(rest);
  constexpr std::string_view kShape = "-00-00T00:00:00";  // 0 stands for a digit
  // The size test comes before the loop, which reads rest[i] for the whole shape.
  if (yearDigits < 1 || yearDigits > 4 || rest.size() < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == '0' ? !isDigit(rest[i]) : rest[i] != kShape[i]) return false;
  }
  // Reads two digits at an offset into `rest`, which still begins with the dash after the year:
  // month at 1, day at 4, hour at 7, minute at 10, second at 13. The shape loop has already made
  // sure that digits stand there.
  auto field = [&](std::size_t at) { return (rest[at] - '0') * 10 + (rest[at + 1] - '0'); };
  int year = 0;
  std::from_chars(text.data(), text.data() + yearDigits, year);
  const int month = field(1);
  // The month is tested first because daysInMonth depends on it. "2023-02-29T00:00:00Z" fails
  // here, as February 2023 has 28 days.
  if (month < 1 || month > 12 || field(4) < 1 || field(4) > daysInMonth(year, month) ||
      field(7) > 23 || field(10) > 59 || field(13) > 59) {
    return false;
  }
  rest.remove_prefix(kShape.size());
  if (rest.starts_with('.')) {
    rest.remove_prefix(1);
    if (takeDigits(rest) == 0) return false;
  }
  return rest == "Z";
}

using TextCheck = bool (*)(std::string_view);

std::optional<TextCheck> textCheckFor(std::string_view element) {
  if (element == "integer") return isIntegerText;
  if (element == "real") return isRealText;
  if (element == "date") return isDateText;
  return std::nullopt;
}

// The length of the comment, CDATA section, processing instruction or document type at the
// start of `markup` (kUnterminated when it does not end); nothing when `markup` is a tag.
std::optional<std::size_t> skippedLength(std::string_view markup) {
  auto through = [&](std::size_t from, std::string_view end) {
    const std::size_t at = markup.find(end, from);
    return at == std::string_view::npos ? kUnterminated : at + end.size();
  };
  // Comments and CDATA sections also begin with "<!", so they have to be tested before the general
  // case. Each search starts behind the opening mark, so that "<!-->" does not count as a finished
  // comment.
  if (markup.starts_with("<!--")) return through(4, "-->");
  if (markup.starts_with("<![CDATA[")) return through(9, "]]>");
  if (markup.starts_with("<?")) return through(2, "?>");
  if (markup.starts_with("<!")) {
    // Declarations in an internal subset have ">" of their own, so a "[" that comes before any ">"
    // moves the end to "]>".
    const std::size_t at = markup.find_first_of("[>", 2);
    if (at == std::string_view::npos) return kUnterminated;
    return markup[at] == '[' ? through(at, "]>") : at + 1;
  }
  return std::nullopt;
}

struct Tag {
  std::string_view name;
  bool closing = false;
  bool empty = false;  // <name/>
  std::size_t length = 0;
};

// The tag at the start of `markup`; nothing when another "<" comes before its ">".
std::optional<Tag> readTag(std::string_view markup) {
  const std::size_t end = markup.find_first_of("<>", 1);
  if (end == std::string_view::npos || markup[end] == '<') return std::nullopt;
  // `end` is at least 1, so markup[1] exists even for "<>".
  Tag tag{
      .name = {}, .closing = markup[1] == '/', .empty = markup[end - 1] == '/', .length = end + 1};
  const std::size_t nameStart = tag.closing ? 2 : 1;
  // The ">" at `end` is among these characters, so the search finds a name end at the latest
  // there: "<dict/>" gives the name "dict" and a length of 7.
  const std::size_t nameEnd = markup.find_first_of(" \t\r\n/>", nameStart);
  tag.name = markup.substr(nameStart, nameEnd - nameStart);
  return tag;
}

}  // namespace

bool isWithinLimits(std::string_view xml, std::size_t maxDepth) {
  std::size_t depth = 0;
  std::size_t position = 0;
  // Each way through the body that does not return moves `position` past this "<", so the loop
  // comes to an end.
  while ((position = xml.find('<', position)) != std::string_view::npos) {
    const std::string_view markup = xml.substr(position);
    if (const std::optional<std::size_t> skipped = skippedLength(markup)) {
      if (*skipped == kUnterminated) return false;
      position += *skipped;
      continue;
    }
    const std::optional<Tag> tag = readTag(markup);
    if (!tag) return false;
    position += tag->length;
    if (tag->closing) {
      // The test for zero keeps a stray closing tag from wrapping the unsigned counter.
      if ((tag->name == "array" || tag->name == "dict") && depth > 0) --depth;
    } else if (tag->name == "array" || tag->name == "dict") {
      // "<dict/>" opens no level. With `maxDepth` 2, the third container nested inside two others
      // is refused, and 0 refuses any container that is not written as an empty tag.
      if (!tag->empty && ++depth > maxDepth) return false;
    } else if (const std::optional<TextCheck> check = textCheckFor(tag->name)) {
      // The text runs to the next "<", which must begin the closing tag of the same name. A child
      // element or a comment inside a number or date is therefore refused, and so is "<integer/>".
      const std::size_t textEnd = xml.find('<', position);
      if (tag->empty || textEnd == std::string_view::npos) return false;
      const std::optional<Tag> close = readTag(xml.substr(textEnd));
      if (!close || !close->closing || close->name != tag->name ||
          !(*check)(trimmed(xml.substr(position, textEnd - position)))) {
        return false;
      }
      // Stops at the closing tag, not behind it; the next round reads that tag and leaves the
      // depth as it is.
      position = textEnd;
    }
  }
  return true;
}

}  // namespace base::xml_plist
