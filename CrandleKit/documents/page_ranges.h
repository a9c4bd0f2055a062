#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_RANGES_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_RANGES_H_

// Typed page ranges such as "1-3, 5, 8-", with pages numbered from 1. Pure functions; safe on
// any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace crandle {

// A closed range of pages counted from 1; `first` is never greater than `last`.
struct PageRange {
  std::int64_t first = 1;
  std::int64_t last = 1;
  friend bool operator==(const PageRange&, const PageRange&) = default;
};

// Why typed ranges could not be read. A failure value only; never stored.
struct PageRangeError {
  // The part that failed to read: the whole trimmed part, dashes already replaced.
  struct Unreadable {
    std::string part;
    friend bool operator==(const Unreadable&, const Unreadable&) = default;
  };
  // A page number below 1 or above the page count.
  struct OutOfRange {
    std::int64_t page = 0;
    std::int64_t count = 0;
    friend bool operator==(const OutOfRange&, const OutOfRange&) = default;
  };
  // A range whose first page lies after its last.
  struct Backwards {
    std::int64_t first = 0;
    std::int64_t last = 0;
    friend bool operator==(const Backwards&, const Backwards&) = default;
  };
  // No part at all.
  struct Empty {
    friend bool operator==(const Empty&, const Empty&) = default;
  };

  using Case = std::variant<Unreadable, OutOfRange, Backwards, Empty>;
  Case value;

  friend bool operator==(const PageRangeError&, const PageRangeError&) = default;
};

using PageRangesResult = std::variant<std::vector<PageRange>, PageRangeError>;

struct PageRanges {
  // The ranges of `text` in input order, or the first problem found. En and em dashes count as
  // hyphens; parts are separated by commas only and trimmed of spaces and tabs (never of line
  // breaks); a part is "N", "F-L" or "F-" (F to the last page); numbers are ASCII digits with an
  // optional "+". Nothing is merged, removed or sorted. The page count is not checked: with 0
  // or less, every number is out of range.
  static PageRangesResult parse(std::string_view text, std::int64_t pageCount);
  // One single-page range for each page 1 to `count`; none for a count of 0 or less.
  static std::vector<PageRange> everyPage(std::int64_t count);
  // "7" for a single page, otherwise "3-9"; reads back through parse.
  static std::string label(const PageRange& range);
};

}  // namespace crandle

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_RANGES_H_
