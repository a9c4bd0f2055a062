/*
 * Works out where marks go on pages and what they say. Typed ranges become sorted page indexes
 * counted from 0, by way of PageRanges::parse, whose pages count from 1. An index can then be
 * turned into filled-in text or a padded number, and a slot into the point where a box of known
 * size is placed. The functions share no state, and sums of two 64-bit values are taken in
 * WideInt.
 */
#include <algorithm>

#include "CrandleKit/documents/page_mark.h"
#include "CrandleKit/documents/page_ranges.h"
#include "base/text.h"

namespace crandle {
namespace {

// Limits the padding only: a number with more digits than this is still written in full.
constexpr std::int64_t kMostBatesDigits = 12;

}  // namespace

// Gives nothing when the text can't be read. With 5 pages, "3, 1-2, 2" yields 2, 0, 1, 1 and, once
// sorted and stripped of repeats, 0, 1, 2.
std::optional<std::vector<std::int64_t>> PageMarks::pages(const PageMark& mark,
                                                          std::int64_t count) {
  const std::string typed = base::trimmingWhitespace(mark.pages);
  std::vector<std::int64_t> indexes;
  // Blank text means every page, so it must be caught before parse, which reports it as an error.
  // A lone "," is not blank and does fail.
  if (typed.empty()) {
    for (std::int64_t index = 0; index < count; ++index) indexes.push_back(index);
    return indexes;
  }
  const PageRangesResult read = PageRanges::parse(typed, count);
  const auto* ranges = std::get_if<std::vector<PageRange>>(&read);
  if (ranges == nullptr) return std::nullopt;
  for (const PageRange& range : *ranges) {
    for (std::int64_t page = range.first; page <= range.last; ++page) {
      indexes.push_back(page - 1);
    }
  }
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  return indexes;
}

std::string PageMarks::text(std::string_view text, std::int64_t index, std::int64_t count,
                            std::string_view date, std::string_view file,
                            const std::optional<std::string>& label) {
  // A label replaces the number even when it is empty.
  const std::string page = label ? *label : decimalText(WideInt(index) + 1);
  std::string filled = base::replacingEvery(text, "{page}", page);
  filled = base::replacingEvery(filled, "{pages}", std::to_string(count));
  filled = base::replacingEvery(filled, "{date}", date);
  return base::replacingEvery(filled, "{file}", file);
}

// With prefix "A", 6 digits, start 98 and nth 4, the number is 102 and the result "A000102" plus
// the suffix.
std::string PageMarks::bates(std::string_view prefix, std::int64_t digits, std::int64_t start,
                             std::string_view suffix, std::int64_t nth) {
  const std::string number = decimalText(WideInt(start) + nth);
  const std::int64_t width = std::min(digits, kMostBatesDigits);
  const auto length = static_cast<std::int64_t>(number.size());
  // The widths are compared before subtracting, because a negative difference cast to size_t would
  // ask for an enormous string.
  const std::string zeros(width > length ? static_cast<std::size_t>(width - length) : 0, '0');
  std::string result(prefix);
  return result.append(zeros).append(number).append(suffix);
}

std::vector<NumberedLine> PageMarks::lineNumbers(std::int64_t lines, std::int64_t every,
                                                 bool restart, std::int64_t before) {
  // Anything below 2 numbers each line, which also keeps zero out of the remainder below.
  const std::int64_t step = every >= 2 ? every : 1;
  std::vector<NumberedLine> numbered;
  for (std::int64_t line = 0; line < lines; ++line) {
    // The step applies to the number, not to the position on the page. For 5 lines, every 5 and 3
    // lines before, the numbers run from 4 to 8 and only {1, 5} is kept; with restart it is {4,
    // 5}.
    const WideInt number = (restart ? WideInt(0) : WideInt(before)) + line + 1;
    if (number % step == 0) numbered.push_back(NumberedLine{line, number});
  }
  return numbered;
}

PagePoint PageMarks::origin(PageMark::Slot slot, double width, double height, PageSize page,
                            double margin) {
  using Slot = PageMark::Slot;
  const double left = margin;
  const double centre = (page.w - width) / 2;
  const double right = page.w - margin - width;
  // y grows upward, so the box's own height is taken off as well: page height 800, margin 20 and
  // height 10 give 770.
  const double top = page.h - margin - height;
  const double bottom = margin;
  switch (slot) {
    case Slot::topLeft:
      return {left, top};
    case Slot::topCenter:
      return {centre, top};
    case Slot::topRight:
      return {right, top};
    case Slot::middle:
      return {centre, (page.h - height) / 2};
    case Slot::bottomLeft:
      return {left, bottom};
    case Slot::bottomCenter:
      return {centre, bottom};
    case Slot::bottomRight:
      // Leaves the switch so that the final return serves this slot and every path returns a
      // point.
      break;
  }
  return {right, bottom};
}

}  // namespace crandle
