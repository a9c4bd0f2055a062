/*
 * Reads typed page ranges into closed ranges and writes a range back as text. parse unifies the
 * dashes, splits at commas and passes each part that isn't blank to readPart, which splits at the
 * hyphen and has pageNumber read each side. The first part that fails ends the parse, so a caller
 * gets either all the ranges or one error.
 */
#include "CrandleKit/documents/page_ranges.h"

#include <charconv>
#include <optional>

#include "base/text.h"

namespace crandle {
namespace {

// The pieces of `text` between the characters (grapheme clusters) equal to `separator`, empty
// pieces kept.
std::vector<std::string_view> piecesBetween(std::string_view text, std::string_view separator) {
  // The pieces are views into `text`, so the string behind it must outlive them.
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (const std::string_view cluster : base::graphemes(text)) {
    // Whole clusters are compared, so a hyphen or comma carrying a combining mark does not
    // separate.
    if (cluster != separator) continue;
    const auto at = static_cast<std::size_t>(cluster.data() - text.data());
    pieces.push_back(text.substr(start, at - start));
    start = at + cluster.size();
  }
  // Added even when empty, so there is at least one piece and readPart may use pieces[0]
  // unchecked. "8-" gives "8" and "".
  pieces.push_back(text.substr(start));
  return pieces;
}

// An optional "+" and ASCII digits whose value fits 64 bits, after trimming; else nothing.
std::optional<std::int64_t> pageNumber(std::string_view piece) {
  const std::string trimmed = base::trimmingWhitespace(piece);
  std::string_view digits = trimmed;
  // std::from_chars accepts no leading "+", so one is removed here; a second one fails the digit
  // check.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Digits too large for 64 bits end here, so they are reported as Unreadable and not as
  // OutOfRange.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// The range of one trimmed part, or its error.
std::variant<PageRange, PageRangeError> readPart(const std::string& part, std::int64_t pageCount) {
  const auto unreadable = PageRangeError{PageRangeError::Unreadable{part}};
  const auto numberOf = [&](std::string_view piece) -> std::variant<std::int64_t, PageRangeError> {
    const auto number = pageNumber(piece);
    if (!number) return unreadable;
    // "0" is a readable number, so with 10 pages it gives OutOfRange{0, 10}.
    if (*number < 1 || *number > pageCount) {
      return PageRangeError{PageRangeError::OutOfRange{*number, pageCount}};
    }
    return *number;
  };

  const std::vector<std::string_view> pieces = piecesBetween(part, "-");
  if (pieces.size() > 2) return unreadable;
  // The first number may not be left out: "-5" has an empty first piece and is unreadable.
  const auto first = numberOf(pieces[0]);
  if (const auto* error = std::get_if<PageRangeError>(&first)) return *error;
  const std::int64_t from = std::get<std::int64_t>(first);
  if (pieces.size() == 1) return PageRange{from, from};

  // Stands when nothing follows the hyphen: "8-" with 12 pages is 8 to 12. `from` is already known
  // to be within the count, so an open range can't run backwards.
  std::int64_t to = pageCount;
  if (!base::trimmingWhitespace(pieces[1]).empty()) {
    const auto last = numberOf(pieces[1]);
    if (const auto* error = std::get_if<PageRangeError>(&last)) return *error;
    to = std::get<std::int64_t>(last);
  }
  if (to < from) return PageRangeError{PageRangeError::Backwards{from, to}};
  return PageRange{from, to};
}

}  // namespace

PageRangesResult PageRanges::parse(std::string_view text, std::int64_t pageCount) {
  // Kept in a named string because the pieces below point into it.
  const std::string dashed =
      base::replacingEvery(base::replacingEvery(text, "\u2013", "-"), "\u2014", "-");
  std::vector<std::string> parts;
  for (const std::string_view piece : piecesBetween(dashed, ",")) {
    std::string part = base::trimmingWhitespace(piece);
    // Blank parts are skipped, so "1,,3" and a trailing comma are accepted; Empty is reported only
    // when no part is left.
    if (!part.empty()) parts.push_back(std::move(part));
  }
  if (parts.empty()) return PageRangeError{PageRangeError::Empty{}};

  std::vector<PageRange> ranges;
  ranges.reserve(parts.size());
  for (const std::string& part : parts) {
    auto read = readPart(part, pageCount);
    // Ranges already read are discarded with the first error.
    if (auto* error = std::get_if<PageRangeError>(&read)) return std::move(*error);
    ranges.push_back(std::get<PageRange>(read));
  }
  return ranges;
}

std::vector<PageRange> PageRanges::everyPage(std::int64_t count) {
  std::vector<PageRange> ranges;
  for (std::int64_t page = 1; page <= count; ++page) ranges.push_back(PageRange{page, page});
  return ranges;
}

std::string PageRanges::label(const PageRange& range) {
  if (range.first == range.last) return std::to_string(range.first);
  return std::to_string(range.first) + "-" + std::to_string(range.last);
}

}  // namespace crandle
