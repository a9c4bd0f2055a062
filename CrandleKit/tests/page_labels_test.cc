// Page labels: runs, number styles, cleaning up and the stored form.

#include "CrandleKit/documents/page_labels.h"

#include <gtest/gtest.h>

namespace crandle {
namespace {

using Style = PageLabelRange::Style;

TEST(PageLabelsTest, LabelsPagesFromTheirRun) {
  const std::vector<PageLabelRange> book{{0, Style::romanLower, "", 1}, {4, Style::numbers, "", 1}};
  const std::vector<PageLabelRange> appendix{{2, Style::lettersUpper, "A-", 1}};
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
  for (const std::int64_t page : {0, 7}) {
    EXPECT_EQ(PageLabels::label(page, {{0, Style::none, "Cover", 1}}), "Cover");
    EXPECT_EQ(PageLabels::label(page, {{0, Style::none, "", 1}}), "");
    EXPECT_EQ(PageLabels::label(page, {}), std::nullopt);
  }
  // Of two runs at one start the first counts.
  EXPECT_EQ(PageLabels::label(1, {{0, Style::numbers, "a", 1}, {0, Style::numbers, "b", 1}}), "a2");
}

TEST(PageLabelsTest, WritesNumbersInEachStyle) {
  struct Case {
    std::int64_t number;
    Style style;
    std::string_view text;
  };
  for (const auto& [number, style, text] : std::vector<Case>{
           {4, Style::romanUpper, "IV"},
           {9, Style::romanUpper, "IX"},
           {14, Style::romanUpper, "XIV"},
           {1994, Style::romanUpper, "MCMXCIV"},
           {3999, Style::romanUpper, "MMMCMXCIX"},
           {4000, Style::romanUpper, "4000"},
           {0, Style::romanUpper, "0"},
           {-2, Style::romanUpper, "-2"},
           {4000, Style::romanLower, "4000"},
           {14, Style::romanLower, "xiv"},
           {1, Style::lettersUpper, "A"},
           {26, Style::lettersUpper, "Z"},
           {27, Style::lettersUpper, "AA"},
           {52, Style::lettersUpper, "ZZ"},
           {53, Style::lettersUpper, "AAA"},
           {0, Style::lettersUpper, ""},
           {-1, Style::lettersUpper, ""},
           {28, Style::lettersLower, "bb"},
           {-3, Style::numbers, "-3"},
           {5, Style::none, ""},
       }) {
    EXPECT_EQ(PageLabels::number(number, style), text) << number;
  }
  EXPECT_EQ(PageLabels::letters(26000), std::string(1000, 'Z'));
  // Beyond a thousand letters the decimal text stands in, without allocating gigabytes.
  EXPECT_EQ(PageLabels::letters(26001), "26001");
  EXPECT_EQ(PageLabels::letters(1000000000000), "1000000000000");
}

TEST(PageLabelsTest, FirstNumberIsRaisedOnlyByTheInitializer) {
  EXPECT_EQ(PageLabelRange(0, Style::numbers, "", 0).firstNumber, 1);
  EXPECT_EQ(PageLabelRange(0, Style::numbers, "", -7).firstNumber, 1);
  EXPECT_EQ(PageLabelRange(-3, Style::numbers, "", 5).startPage, -3);
  const auto decoded = base::parseJsonAs<PageLabelRange>(
      R"({"startPage":0,"style":"numbers","prefix":"","firstNumber":0})");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->firstNumber, 0);
  EXPECT_EQ(PageLabels::label(0, {*decoded}), "0");
}

TEST(PageLabelsTest, PageNumbersBeyond64BitsAreExact) {
  const auto decoded = base::parseJsonAs<PageLabelRange>(
      R"({"startPage":0,"style":"numbers","prefix":"","firstNumber":9223372036854775807})");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(PageLabels::label(5, {*decoded}), "9223372036854775812");
  auto roman = *decoded;
  roman.style = Style::romanLower;
  EXPECT_EQ(PageLabels::label(1, {roman}), "9223372036854775808");
  roman.style = Style::none;
  roman.prefix = "p";
  EXPECT_EQ(PageLabels::label(1, {roman}), "p");
  // A run starting far below the page: the index minus the start overflows 64 bits too.
  const PageLabelRange low(std::numeric_limits<std::int64_t>::min(), Style::numbers, "", 1);
  EXPECT_EQ(PageLabels::label(std::numeric_limits<std::int64_t>::max(), {low}),
            "18446744073709551616");
}

TEST(PageLabelsTest, StoredForm) {
  const PageLabelRange range(3, Style::lettersLower, "B-", 4);
  EXPECT_EQ(base::compactJson(base::toJson(range)),
            R"({"startPage":3,"style":"lettersLower","prefix":"B-","firstNumber":4})");
  EXPECT_EQ(base::fromJson<PageLabelRange>(base::toJson(range)), range);
  EXPECT_EQ(std::hash<PageLabelRange>()(range),
            std::hash<PageLabelRange>()(PageLabelRange(3, Style::lettersLower, "B-", 4)));
  for (const std::string_view text : {
           R"({"startPage":0,"style":"numbers","prefix":""})",
           R"({"startPage":0,"style":"Numbers","prefix":"","firstNumber":1})",
           R"({"startPage":1.5,"style":"numbers","prefix":"","firstNumber":1})",
           R"({"startPage":0,"style":"numbers","prefix":3,"firstNumber":1})",
       }) {
    EXPECT_FALSE(base::parseJsonAs<PageLabelRange>(text)) << text;
  }
  EXPECT_EQ(PageLabelRange::pdfName(Style::romanLower), "r");
  EXPECT_EQ(PageLabelRange::pdfName(Style::lettersUpper), "A");
  EXPECT_EQ(PageLabelRange::pdfName(Style::none), std::nullopt);
}

std::vector<std::int64_t> startsOf(const std::vector<PageLabelRange>& runs) {
  std::vector<std::int64_t> starts;
  for (const auto& run : runs) starts.push_back(run.startPage);
  return starts;
}

TEST(PageLabelsTest, Normalized) {
  const PageLabelRange plain(0, Style::numbers, "", 1);
  EXPECT_EQ(PageLabels::normalized({}, 10), std::vector<PageLabelRange>{plain});
  EXPECT_EQ(
      startsOf(PageLabels::normalized(
          {{10, Style::numbers, "", 1}, {-1, Style::numbers, "", 1}, {3, Style::numbers, "", 1}},
          10)),
      (std::vector<std::int64_t>{0, 3}));
  EXPECT_EQ(
      startsOf(PageLabels::normalized(
          {{5, Style::numbers, "", 1}, {0, Style::romanUpper, "", 1}, {2, Style::numbers, "", 1}},
          10)),
      (std::vector<std::int64_t>{0, 2, 5}));
  for (const std::int64_t count : {0, -5}) {
    const auto kept =
        PageLabels::normalized({{0, Style::romanLower, "", 1}, {1, Style::numbers, "", 1}}, count);
    EXPECT_EQ(kept, std::vector<PageLabelRange>{PageLabelRange(0, Style::romanLower, "", 1)});
  }
  // The last of one start wins.
  EXPECT_EQ(PageLabels::normalized({{0, Style::numbers, "a", 1}, {0, Style::numbers, "b", 1}}, 3),
            std::vector<PageLabelRange>{PageLabelRange(0, Style::numbers, "b", 1)});
}

}  // namespace
}  // namespace crandle
