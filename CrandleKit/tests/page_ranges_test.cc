// Typed page ranges, the split and compression options and the compression verdict.

#include "CrandleKit/documents/page_ranges.h"

#include <gtest/gtest.h>

#include "CrandleKit/documents/pdf_options.h"
#include "base/json.h"

namespace crandle {
namespace {

using RangeError = PageRangeError;

// Unpacks the result, which holds either ranges or an error. It uses EXPECT because a fatal ASSERT
// can't be used in a function that returns a value. After a failure it returns an empty list, so
// the caller's comparison still runs.
std::vector<PageRange> parsedRanges(std::string_view text, std::int64_t count) {
  const PageRangesResult read = PageRanges::parse(text, count);
  const auto* ranges = std::get_if<std::vector<PageRange>>(&read);
  EXPECT_NE(ranges, nullptr) << text;
  return ranges != nullptr ? *ranges : std::vector<PageRange>{};
}

// Ranges stay in typed order and repeats are kept, unlike the page indexes of a stamp. An open end
// runs to the last page, so "8-" of 10 gives {8, 10}. En and em dashes work as hyphens, empty
// pieces between commas are skipped, and a no-break space is trimmed like a space.
TEST(PageRangesTest, ReadsInInputOrder) {
  struct Case {
    std::string_view text;
    std::vector<PageRange> ranges;
  };
  for (const auto& [text, ranges] : std::vector<Case>{
           {"1-3, 5, 8-", {{1, 3}, {5, 5}, {8, 10}}},
           {"5, 1-3, 2, 2", {{5, 5}, {1, 3}, {2, 2}, {2, 2}}},
           {"3 \u2013 5", {{3, 5}}},
           {"3\u20145", {{3, 5}}},
           {"+2", {{2, 2}}},
           {"02", {{2, 2}}},
           {"\t10 ,,", {{10, 10}}},
           {"4 -\u00A0", {{4, 10}}},
       }) {
    EXPECT_EQ(parsedRanges(text, 10), ranges) << text;
  }
}

// Pieces are checked from left to right and the first bad one decides: "1, x, 99" reports "x", not
// page 99. Within a piece, shape comes before bounds, so "0-30-50" is unreadable rather than out
// of range.
TEST(PageRangesTest, FailsWithTheFirstProblem) {
  struct Case {
    std::string_view text;
    std::int64_t count;
    // Unreadable carries the piece after trimming and with its dash turned into a hyphen, so an en
    // dash typed between 1 and x is quoted as "1 - x". A line feed is not trimmed and stays in the
    // quoted piece.
    RangeError error;
  };
  // The two long numbers sit on either side of the signed 64-bit limit: one past it can't be read
  // at all, while the limit itself is read and then found out of range.
  for (const auto& [text, count, error] : std::vector<Case>{
           {"", 10, {RangeError::Empty{}}},
           {" , ,, ", 10, {RangeError::Empty{}}},
           {"   ", 10, {RangeError::Empty{}}},
           {"0", 10, {RangeError::OutOfRange{0, 10}}},
           {"11", 10, {RangeError::OutOfRange{11, 10}}},
           {"12-", 10, {RangeError::OutOfRange{12, 10}}},
           {"7-3", 10, {RangeError::Backwards{7, 3}}},
           {"1-3-5", 10, {RangeError::Unreadable{"1-3-5"}}},
           {"0-30-50", 10, {RangeError::Unreadable{"0-30-50"}}},
           {"-4", 10, {RangeError::Unreadable{"-4"}}},
           {"-", 10, {RangeError::Unreadable{"-"}}},
           {" 1 - x ", 10, {RangeError::Unreadable{"1 - x"}}},
           {"1 \u2013 x", 10, {RangeError::Unreadable{"1 - x"}}},
           {"1, x, 99", 10, {RangeError::Unreadable{"x"}}},
           {"1;2", 10, {RangeError::Unreadable{"1;2"}}},
           {"1 2", 10, {RangeError::Unreadable{"1 2"}}},
           {"1,\n2", 10, {RangeError::Unreadable{"\n2"}}},
           {"\u0663", 10, {RangeError::Unreadable{"\u0663"}}},  // an Arabic-Indic digit
           {"+", 10, {RangeError::Unreadable{"+"}}},
           {"9223372036854775808", 10, {RangeError::Unreadable{"9223372036854775808"}}},
           {"9223372036854775807", 10, {RangeError::OutOfRange{9223372036854775807, 10}}},
           {"1", 0, {RangeError::OutOfRange{1, 0}}},
           {"", 0, {RangeError::Empty{}}},
       }) {
    const PageRangesResult read = PageRanges::parse(text, count);
    const auto* found = std::get_if<RangeError>(&read);
    // ASSERT ends the test here, because the next line dereferences the pointer.
    ASSERT_NE(found, nullptr) << text;
    EXPECT_EQ(*found, error) << text;
  }
}

TEST(PageRangesTest, EveryPageAndLabels) {
  EXPECT_EQ(PageRanges::everyPage(3), (std::vector<PageRange>{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_TRUE(PageRanges::everyPage(0).empty());
  // A negative count gives an empty list, the same as zero.
  EXPECT_TRUE(PageRanges::everyPage(-5).empty());
  // A label must read back as the range it came from. With 1234 this also rules out digit
  // grouping: "1-1,234" would be read as two pieces, 1-1 and 234.
  for (const PageRange range : {PageRange{4, 4}, PageRange{2, 6}, PageRange{1, 1234}}) {
    EXPECT_EQ(parsedRanges(PageRanges::label(range), 1234), std::vector<PageRange>{range});
  }
  // A single page is written without a hyphen, since "4-" would mean page 4 to the end.
  EXPECT_EQ(PageRanges::label({4, 4}), "4");
  EXPECT_EQ(PageRanges::label({2, 6}), "2-6");
}

TEST(PdfOptionsTest, VerdictAndTextForms) {
  // The compressed file is kept only if it is strictly smaller; at equal size the original stays.
  EXPECT_TRUE(Verdict::keepCompressed(1000, 999));
  EXPECT_FALSE(Verdict::keepCompressed(1000, 1000));
  EXPECT_FALSE(Verdict::keepCompressed(1000, 1001));
  EXPECT_EQ(base::caseNamed<PDFCompression>("smallest"), PDFCompression::smallest);
  EXPECT_EQ(base::caseNamed<PDFCompression>("Smallest"), std::nullopt);
  EXPECT_EQ(base::caseNamed<SplitMode>("everyPage"), SplitMode::everyPage);
  // The order is part of the check, since arrays compare element by element.
  EXPECT_EQ(base::allCases<SplitMode>(), (std::array{SplitMode::everyPage, SplitMode::ranges}));
  // Options are stored as their plain case name, and reading one back is as strict about capitals
  // as the lookup by name.
  EXPECT_EQ(base::toJson(PDFCompression::balanced), base::Json("balanced"));
  EXPECT_THROW(base::fromJson<SplitMode>(base::Json("Ranges")), base::DecodeError);
}

}  // namespace
}  // namespace crandle
