/*
 * Works out the label of a page from a list of runs. label picks the run that covers the page,
 * computes the number in WideInt and passes it through wideNumber to number, which chooses
 * decimal, roman or letters by style. normalized reduces a list to one run per start and makes
 * sure that page 0 is covered. label scans the whole list, so it needs neither sorting nor
 * normalizing first. The JSON coding and the hash cover the same four fields.
 */
#include "CrandleKit/documents/page_labels.h"

#include <algorithm>
#include <map>

#include "CrandleKit/documents/wide_number.h"
#include "base/hash.h"
#include "base/text.h"

namespace crandle {
namespace {

using LabelStyle = PageLabelRange::Style;

constexpr std::int64_t kLargestRoman = 3999;

struct RomanDigit {
  std::int64_t value;
  std::string_view symbol;
};

// Must stay in descending order with the subtractive pairs in place, because roman takes the
// largest value that fits: without the 900 entry, 900 would come out as "DCCCC".
constexpr std::array<RomanDigit, 13> kRomanDigits{{
    {1000, "M"},
    {900, "CM"},
    {500, "D"},
    {400, "CD"},
    {100, "C"},
    {90, "XC"},
    {50, "L"},
    {40, "XL"},
    {10, "X"},
    {9, "IX"},
    {5, "V"},
    {4, "IV"},
    {1, "I"},
}};

// A page's number in `style`; numbers beyond 64 bits are written as their decimal text, as
// every numbered style does for numbers it cannot write.
std::string wideNumber(WideInt number, LabelStyle style) {
  if (const auto narrow = narrowed(number)) return PageLabels::number(*narrow, style);
  // number is not reached on this path, so the empty result for none has to be repeated here.
  return style == LabelStyle::none ? std::string() : decimalText(number);
}

}  // namespace

std::optional<std::string_view> PageLabelRange::pdfName(LabelStyle style) {
  switch (style) {
    case LabelStyle::numbers:
      return "D";
    case LabelStyle::romanUpper:
      return "R";
    case LabelStyle::romanLower:
      return "r";
    case LabelStyle::lettersUpper:
      return "A";
    case LabelStyle::lettersLower:
      return "a";
    case LabelStyle::none:
      break;
  }
  return std::nullopt;
}

// Inside the initializers the names mean the parameters, so std::max sees the value passed in: 0
// becomes 1. The public field can still be set lower afterwards, which decode makes use of.
PageLabelRange::PageLabelRange(std::int64_t startPage, LabelStyle style, std::string prefix,
                               std::int64_t firstNumber)
    : startPage(startPage),
      style(style),
      prefix(std::move(prefix)),
      firstNumber(std::max<std::int64_t>(firstNumber, 1)) {}

std::optional<std::string> PageLabels::label(std::int64_t index,
                                             const std::vector<PageLabelRange>& ranges) {
  const PageLabelRange* chosen = nullptr;
  for (const PageLabelRange& range : ranges) {
    // The strict comparison keeps the first of several runs with the same start. With starts 0 and
    // 4, page 6 takes the run at 4.
    if (range.startPage <= index && (chosen == nullptr || range.startPage > chosen->startPage)) {
      chosen = &range;
    }
  }
  if (chosen == nullptr) return std::nullopt;
  // Widening the index first makes the whole sum wide; in 64 bits a large index minus a negative
  // start could overflow. Page 6 in a run from 4 with first number 1 gives 3.
  const WideInt number = WideInt(index) - chosen->startPage + chosen->firstNumber;
  return chosen->prefix + wideNumber(number, chosen->style);
}

std::string PageLabels::number(std::int64_t number, LabelStyle style) {
  switch (style) {
    case LabelStyle::numbers:
      return std::to_string(number);
    case LabelStyle::romanUpper:
      return roman(number);
    case LabelStyle::romanLower:
      return base::lowercased(roman(number));
    case LabelStyle::lettersUpper:
      return letters(number);
    case LabelStyle::lettersLower:
      return base::lowercased(letters(number));
    case LabelStyle::none:
      break;
  }
  return std::string();
}

std::string PageLabels::roman(std::int64_t number) {
  if (number < 1 || number > kLargestRoman) return std::to_string(number);
  std::string numeral;
  std::int64_t rest = number;
  // 1994 takes M, CM, XC and IV in turn, leaving 994, 94, 4 and 0.
  for (const auto& [value, symbol] : kRomanDigits) {
    for (; rest >= value; rest -= value) numeral += symbol;
  }
  return numeral;
}

std::string PageLabels::letters(std::int64_t number) {
  if (number < 1) return std::string();
  if (number > kMostLetterNumber) return std::to_string(number);
  // Subtracting 1 first keeps multiples of 26 in their own round: 52 gives 51 / 26 + 1 = 2 letters
  // and 51 % 26 = 25, so "ZZ".
  const auto count = static_cast<std::size_t>((number - 1) / 26 + 1);
  return std::string(count, static_cast<char>('A' + (number - 1) % 26));
}

std::vector<PageLabelRange> PageLabels::normalized(const std::vector<PageLabelRange>& ranges,
                                                   std::int64_t pageCount) {
  std::map<std::int64_t, const PageLabelRange*> byStart;
  for (const PageLabelRange& range : ranges) {
    const bool fits =
        pageCount > 0 ? range.startPage >= 0 && range.startPage < pageCount : range.startPage == 0;
    // Assignment lets a later run replace an earlier one with the same start, the opposite of the
    // tie rule in label. The pointers refer into ranges, which outlives the map.
    if (fits) byStart[range.startPage] = &range;
  }
  std::vector<PageLabelRange> cleaned;
  // Added before the others, whose starts are all above 0, so the result stays sorted. For 10
  // pages, runs at 4 and 12 become runs at 0 and 4.
  if (!byStart.contains(0)) cleaned.emplace_back(0, LabelStyle::numbers, "", 1);
  for (const auto& [start, range] : byStart) cleaned.push_back(*range);
  return cleaned;
}

}  // namespace crandle

base::Json base::JsonCoding<crandle::PageLabelRange>::encode(const crandle::PageLabelRange& range) {
  return JsonObjectWriter()
      .field("startPage", range.startPage)
      .field("style", range.style)
      .field("prefix", range.prefix)
      .field("firstNumber", range.firstNumber)
      .take();
}

crandle::PageLabelRange base::JsonCoding<crandle::PageLabelRange>::decode(const Json& json) {
  const JsonObjectReader reader(json);
  crandle::PageLabelRange range(reader.required<std::int64_t>("startPage"),
                                reader.required<crandle::PageLabelRange::Style>("style"),
                                reader.required<std::string>("prefix"), 1);
  // Set after construction because the constructor would raise a stored 0 to 1, and the run would
  // no longer equal the one that was encoded.
  range.firstNumber = reader.required<std::int64_t>("firstNumber");
  return range;
}

std::size_t std::hash<crandle::PageLabelRange>::operator()(
    const crandle::PageLabelRange& range) const {
  // Uses the same fields as operator==, so equal runs hash alike; a new field belongs in both.
  return base::hashAll(range.startPage, range.style, range.prefix, range.firstNumber);
}
