#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_LABELS_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_LABELS_H_

// Page labels: the names a document gives its pages ("i", "iv", "A-1", "7") in the label styles
// of PDF. Pages are indexes from 0; the numbers shown start wherever a run says. Pure values and
// functions; safe on any thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/enum_table.h"
#include "base/json.h"

namespace crandle {

// One run of labels, from `startPage` on.
struct PageLabelRange {
  enum class Style { numbers, romanUpper, romanLower, lettersUpper, lettersLower, none };

  // The PDF style name ("D", "R", "r", "A", "a"); nothing for `none`.
  static std::optional<std::string_view> pdfName(Style style);

  // Raises a `firstNumber` below 1 to 1 and takes the rest unchanged (a negative start page is
  // dropped later by PageLabels::normalized). A decoded run keeps its stored first number.
  PageLabelRange(std::int64_t startPage, Style style, std::string prefix, std::int64_t firstNumber);

  std::int64_t startPage;
  Style style;
  std::string prefix;
  std::int64_t firstNumber;

  friend bool operator==(const PageLabelRange&, const PageLabelRange&) = default;
};

struct PageLabels {
  // The label of page `index`: the prefix and the number of the run with the greatest start at
  // or before it (the first such run in the list on a tie), the number being the index minus
  // the start plus the run's first number. Nothing when no run starts at or before the page.
  // The style `none` gives the prefix alone, which may be empty.
  static std::optional<std::string> label(std::int64_t index,
                                          const std::vector<PageLabelRange>& ranges);
  // `number` written in `style`: decimal with a "-" when negative, roman or letters (lower
  // case for the lower styles), nothing for `none`.
  static std::string number(std::int64_t number, PageLabelRange::Style style);
  // The upper-case roman numeral of 1 to 3999; the decimal text of any other number.
  static std::string roman(std::int64_t number);
  // The letter at (n - 1) mod 26 of "A".."Z", written (n - 1) div 26 + 1 times: 27 is "AA";
  // "" below 1. Above kMostLetterNumber the decimal text, as a thousand letters is no label.
  static std::string letters(std::int64_t number);
  static constexpr std::int64_t kMostLetterNumber = 26000;
  // The runs that fit a document of `pageCount` pages (start from 0 and below the count; with
  // a count of 0 or less only start 0), the last of several with one start winning, a run
  // (0, numbers, "", 1) added when none starts at 0, sorted by start.
  static std::vector<PageLabelRange> normalized(const std::vector<PageLabelRange>& ranges,
                                                std::int64_t pageCount);
};

}  // namespace crandle

template <>
struct base::EnumTable<crandle::PageLabelRange::Style> {
  using Style = crandle::PageLabelRange::Style;
  static constexpr std::array entries{
      std::pair{Style::numbers, std::string_view("numbers")},
      std::pair{Style::romanUpper, std::string_view("romanUpper")},
      std::pair{Style::romanLower, std::string_view("romanLower")},
      std::pair{Style::lettersUpper, std::string_view("lettersUpper")},
      std::pair{Style::lettersLower, std::string_view("lettersLower")},
      std::pair{Style::none, std::string_view("none")},
  };
};

// {"startPage":0,"style":"numbers","prefix":"","firstNumber":1}; every key required. The first
// number is taken as stored.
template <>
struct base::JsonCoding<crandle::PageLabelRange> {
  static Json encode(const crandle::PageLabelRange& range);
  static crandle::PageLabelRange decode(const Json& json);
};

template <>
struct std::hash<crandle::PageLabelRange> {
  std::size_t operator()(const crandle::PageLabelRange& range) const;
};

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_PAGE_LABELS_H_
