// Page labels: runs, number styles, cleaning up and the stored form.

#include "CrandleKit/documents/page_labels.h"

#include <gtest/gtest.h>

namespace crandle {
namespace {

using LabelStyle = PageLabelRange::Style;

// Checks how a zero-based page index becomes the label a reader sees. Each PageLabelRange opens a
// run at its start page; label() finds the run that covers the page, adds the distance from the
// start to firstNumber and writes the sum in the run's style after the prefix. The other tests
// cover the number styles on their own, normalized(), which tidies a list of runs for a given page
// count, and the JSON form, whose decoding skips the constructor's correction of firstNumber.
TEST(PageLabelsTest, LabelsPagesFromTheirRun) {
  // Pages 0 to 3 count in Roman numerals, then the second run starts again at 1: page 10 gives 10
  // - 4 + 1 = 7.
  const std::vector<PageLabelRange> book{{0, LabelStyle::romanLower, "", 1},
                                         {4, LabelStyle::numbers, "", 1}};
  // Pages 0 and 1 lie before the only run and so have no label. Page 28 is number 28 - 2 + 1 = 27,
  // which is one past Z and becomes AA.
  const std::vector<PageLabelRange> appendix{{2, LabelStyle::lettersUpper, "A-", 1}};
  struct Case {
    const std::vector<PageLabelRange>* runs;
    std::int64_t page;
    std::optional<std::string> label;
  };
  for (const auto& [runs, page, label] : std::vector<Case>{
           {&book, 0, "i"},
           {&book, 3, "iv"},
           {&book, 4, "1"},
           {&book, 10, "7"},
           {&appendix, 0, std::nullopt},
           {&appendix, 1, std::nullopt},
           {&appendix, 2, "A-A"},
           {&appendix, 3, "A-B"},
           {&appendix, 28, "A-AA"},
           {&appendix, 29, "A-BB"},
       }) {
    EXPECT_EQ(PageLabels::label(page, *runs), label) << page;
  }
  // A run without a number gives its prefix alone on each page. That is still a label, unlike
  // nullopt, which means that no run covers the page.
  for (const std::int64_t page : {0, 7}) {
    EXPECT_EQ(PageLabels::label(page, {{0, LabelStyle::none, "Cover", 1}}), "Cover");
    EXPECT_EQ(PageLabels::label(page, {{0, LabelStyle::none, "", 1}}), "");
    EXPECT_EQ(PageLabels::label(page, {}), std::nullopt);
  }
  // Of two runs at one start the first counts.
  EXPECT_EQ(
      PageLabels::label(1, {{0, LabelStyle::numbers, "a", 1}, {0, LabelStyle::numbers, "b", 1}}),
      "a2");
}

TEST(PageLabelsTest, WritesNumbersInEachStyle) {
  struct Case {
    std::int64_t number;
    LabelStyle style;
    std::string_view text;
  };
  // Roman numerals cover 1 to 3999, and decimal text stands in outside that range. Letters repeat
  // instead of carrying: the letter is (n - 1) mod 26, written (n - 1) / 26 + 1 times. So 53 gives
  // 52 / 26 + 1 = 3 times A, and 28 gives BB, not AB. Below 1 there is no letter to write.
  for (const auto& [number, style, text] : std::vector<Case>{
           {4, LabelStyle::romanUpper, "IV"},
           {9, LabelStyle::romanUpper, "IX"},
           {14, LabelStyle::romanUpper, "XIV"},
           {1994, LabelStyle::romanUpper, "MCMXCIV"},
           {3999, LabelStyle::romanUpper, "MMMCMXCIX"},
           {4000, LabelStyle::romanUpper, "4000"},
           {0, LabelStyle::romanUpper, "0"},
           {-2, LabelStyle::romanUpper, "-2"},
           {4000, LabelStyle::romanLower, "4000"},
           {14, LabelStyle::romanLower, "xiv"},
           {1, LabelStyle::lettersUpper, "A"},
           {26, LabelStyle::lettersUpper, "Z"},
           {27, LabelStyle::lettersUpper, "AA"},
           {52, LabelStyle::lettersUpper, "ZZ"},
           {53, LabelStyle::lettersUpper, "AAA"},
           {0, LabelStyle::lettersUpper, ""},
           {-1, LabelStyle::lettersUpper, ""},
           {28, LabelStyle::lettersLower, "bb"},
           {-3, LabelStyle::numbers, "-3"},
           {5, LabelStyle::none, ""},
       }) {
    EXPECT_EQ(PageLabels::number(number, style), text) << number;
  }
  // 25999 / 26 is 999 with 25 left over, hence 1000 times Z, the longest text that is still
  // written in letters.
  EXPECT_EQ(PageLabels::letters(26000), std::string(1000, 'Z'));
  // Beyond a thousand letters the decimal text stands in, without allocating gigabytes.
  EXPECT_EQ(PageLabels::letters(26001), "26001");
  EXPECT_EQ(PageLabels::letters(1000000000000), "1000000000000");
}

TEST(PageLabelsTest, FirstNumberIsRaisedOnlyByTheInitializer) {
  // The constructor lifts a first number below 1 to 1, but it leaves a negative start page as
  // given; dropping those is up to normalized().
  EXPECT_EQ(PageLabelRange(0, LabelStyle::numbers, "", 0).firstNumber, 1);
  EXPECT_EQ(PageLabelRange(0, LabelStyle::numbers, "", -7).firstNumber, 1);
  EXPECT_EQ(PageLabelRange(-3, LabelStyle::numbers, "", 5).startPage, -3);
  const auto decoded = base::parseJsonAs<PageLabelRange>(
      R"({"startPage":0,"style":"numbers","prefix":"","firstNumber":0})");
  ASSERT_TRUE(decoded);
  // Decoding keeps the stored 0, so label() must cope with first numbers that the constructor
  // would not let through.
  EXPECT_EQ(decoded->firstNumber, 0);
  EXPECT_EQ(PageLabels::label(0, {*decoded}), "0");
}

TEST(PageLabelsTest, PageNumbersBeyond64BitsAreExact) {
  const auto decoded = base::parseJsonAs<PageLabelRange>(
      R"({"startPage":0,"style":"numbers","prefix":"","firstNumber":9223372036854775807})");
  ASSERT_TRUE(decoded);
  // The largest 64-bit value plus 5; adding in std::int64_t would overflow, which is undefined for
  // signed integers.
  EXPECT_EQ(PageLabels::label(5, {*decoded}), "9223372036854775812");
  auto roman = *decoded;
  roman.style = LabelStyle::romanLower;
  // Far above 3999, so the Roman style falls back to decimal text here too.
  EXPECT_EQ(PageLabels::label(1, {roman}), "9223372036854775808");
  roman.style = LabelStyle::none;
  roman.prefix = "p";
  EXPECT_EQ(PageLabels::label(1, {roman}), "p");
  // A run starting far below the page: the index minus the start overflows 64 bits too.
  const PageLabelRange low(std::numeric_limits<std::int64_t>::min(), LabelStyle::numbers, "", 1);
  // The distance is 2^64 - 1 and the first number adds 1, giving 2^64, which does not fit in an
  // unsigned 64-bit integer either.
  EXPECT_EQ(PageLabels::label(std::numeric_limits<std::int64_t>::max(), {low}),
            "18446744073709551616");
}

TEST(PageLabelsTest, StoredForm) {
  const PageLabelRange range(3, LabelStyle::lettersLower, "B-", 4);
  // Compared as text, so the order of the keys and the spelling of the style are part of the
  // stored form.
  EXPECT_EQ(base::compactJson(base::toJson(range)),
            R"({"startPage":3,"style":"lettersLower","prefix":"B-","firstNumber":4})");
  EXPECT_EQ(base::fromJson<PageLabelRange>(base::toJson(range)), range);
  EXPECT_EQ(std::hash<PageLabelRange>()(range),
            std::hash<PageLabelRange>()(PageLabelRange(3, LabelStyle::lettersLower, "B-", 4)));
  // A missing field, a style in the wrong case, a fraction and a number in place of text are each
  // refused; no default is filled in.
  for (const std::string_view text : {
           R"({"startPage":0,"style":"numbers","prefix":""})",
           R"({"startPage":0,"style":"Numbers","prefix":"","firstNumber":1})",
           R"({"startPage":1.5,"style":"numbers","prefix":"","firstNumber":1})",
           R"({"startPage":0,"style":"numbers","prefix":3,"firstNumber":1})",
       }) {
    EXPECT_FALSE(base::parseJsonAs<PageLabelRange>(text)) << text;
  }
  // These are the style names a PDF page label dictionary uses. It leaves the style out for labels
  // without a number, hence nullopt for none.
  EXPECT_EQ(PageLabelRange::pdfName(LabelStyle::romanLower), "r");
  EXPECT_EQ(PageLabelRange::pdfName(LabelStyle::lettersUpper), "A");
  EXPECT_EQ(PageLabelRange::pdfName(LabelStyle::none), std::nullopt);
}

// Reduces runs to their start pages, for checks that concern only order and which runs survive.
std::vector<std::int64_t> labelStarts(const std::vector<PageLabelRange>& runs) {
  std::vector<std::int64_t> starts;
  for (const auto& run : runs) starts.push_back(run.startPage);
  return starts;
}

TEST(PageLabelsTest, Normalized) {
  const PageLabelRange plain(0, LabelStyle::numbers, "", 1);
  // No runs at all become one plain decimal run, so the result covers the document from page 0.
  EXPECT_EQ(PageLabels::normalized({}, 10), std::vector<PageLabelRange>{plain});
  // With 10 pages the valid starts are 0 to 9, so 10 and -1 are dropped. That leaves nothing at
  // page 0, and a run is added there.
  EXPECT_EQ(labelStarts(PageLabels::normalized({{10, LabelStyle::numbers, "", 1},
                                                {-1, LabelStyle::numbers, "", 1},
                                                {3, LabelStyle::numbers, "", 1}},
                                               10)),
            (std::vector<std::int64_t>{0, 3}));
  // A run at 0 is already present, so the list is only sorted.
  EXPECT_EQ(labelStarts(PageLabels::normalized({{5, LabelStyle::numbers, "", 1},
                                                {0, LabelStyle::romanUpper, "", 1},
                                                {2, LabelStyle::numbers, "", 1}},
                                               10)),
            (std::vector<std::int64_t>{0, 2, 5}));
  for (const std::int64_t count : {0, -5}) {
    // A count of zero or less still keeps the run at page 0 and drops the one at 1, as if there
    // were a single page.
    const auto kept = PageLabels::normalized(
        {{0, LabelStyle::romanLower, "", 1}, {1, LabelStyle::numbers, "", 1}}, count);
    EXPECT_EQ(kept, std::vector<PageLabelRange>{PageLabelRange(0, LabelStyle::romanLower, "", 1)});
  }
  // The last of one start wins.
  EXPECT_EQ(PageLabels::normalized(
                {{0, LabelStyle::numbers, "a", 1}, {0, LabelStyle::numbers, "b", 1}}, 3),
            std::vector<PageLabelRange>{PageLabelRange(0, LabelStyle::numbers, "b", 1)});
}

}  // namespace
}  // namespace crandle
