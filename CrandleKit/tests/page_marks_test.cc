// Page stamps: the pages they go on, placeholders, Bates and line numbers, placing, JSON.

#include <gtest/gtest.h>

#include <limits>

#include "CrandleKit/documents/page_mark.h"

namespace crandle {
namespace {

using MarkSlot = PageMark::Slot;
using MarkRole = PageMark::Role;
using MarkContent = PageMark::Content;
using PageIndexes = std::vector<std::int64_t>;

// Gives the Pages test a stamp in which nothing but the pages text varies, so a changed result can
// come from that text and the page count alone.
PageMark markOnPages(std::string pages) {
  PageMark mark = PageMark::pageNumbers("{page}", MarkSlot::bottomCenter);
  mark.pages = std::move(pages);
  return mark;
}

// The typed text counts pages from 1 and the answer counts from 0. Blank text, spaces and tabs
// included, means the whole document, and with 0 pages that is an empty list, not nullopt. The
// text "3, 1-2, 2" gives {0, 1, 2}: sorted, with the repeated page 2 once. nullopt marks text that
// can't be used, such as "9" in a 5-page document, and a line feed is not taken as blank.
TEST(PageMarksTest, Pages) {
  struct Case {
    std::string pages;
    std::int64_t count;
    std::optional<PageIndexes> indexes;
  };
  for (const auto& [pages, count, indexes] : std::vector<Case>{
           {"", 4, PageIndexes{0, 1, 2, 3}},
           {" \t ", 4, PageIndexes{0, 1, 2, 3}},
           {"", 0, PageIndexes{}},
           {"3, 1-2, 2", 5, PageIndexes{0, 1, 2}},
           {"4-", 5, PageIndexes{3, 4}},
           {"9", 5, std::nullopt},
           {"x", 5, std::nullopt},
           {"\n", 5, std::nullopt},
       }) {
    EXPECT_EQ(PageMarks::pages(markOnPages(pages), count), indexes) << pages;
  }
}

// Placeholders are replaced one kind after another over the whole text, so text put in by an
// earlier step is searched by the later ones. For "{date} {file}" the date step gives "1 May
// {file} {file}", and the file step then gives "1 May a{date} a{date}". The "{date}" that came in
// with the file name stays, because the date step is over. Names match exactly: "{Page}" and "{
// page }" are left as they are.
TEST(PageMarksTest, FillsPlaceholdersInOrder) {
  struct Case {
    std::string_view text;
    // With nullopt the page number is used. An empty label is still a label and leaves a gap, as
    // in "Page  of 12".
    std::optional<std::string> label;
    std::string_view date;
    std::string_view file;
    std::string_view filled;
  };
  for (const auto& [text, label, date, file, filled] : std::vector<Case>{
           {"Page {page} of {pages}", std::nullopt, "", "", "Page 1 of 12"},
           {"Page {page} of {pages}", "iv", "", "", "Page iv of 12"},
           {"Page {page} of {pages}", "", "", "", "Page  of 12"},
           {"{Page} { page }", std::nullopt, "", "", "{Page} { page }"},
           {"{page}", "{pages}", "", "", "12"},
           {"{date} {file}", std::nullopt, "1 May {file}", "a{date}", "1 May a{date} a{date}"},
       }) {
    // The index 0 is the first page and prints as 1; 12 is the page count behind "{pages}".
    EXPECT_EQ(PageMarks::text(text, 0, 12, date, file, label), filled) << text;
  }
}

// The number is the start plus the zero-based index, so start 1 at index 41 prints 42, padded with
// zeros to the asked width between prefix and suffix.
TEST(PageMarksTest, BatesNumbers) {
  EXPECT_EQ(PageMarks::bates("ABC", 6, 1, "", 0), "ABC000001");
  EXPECT_EQ(PageMarks::bates("ABC", 6, 1, "", 41), "ABC000042");
  // The asked width of 20 is cut to 12 digits.
  EXPECT_EQ(PageMarks::bates("", 20, 7, "", 0), "000000000007");
  // The width is a minimum: a longer number keeps its digits and is never shortened to fit.
  EXPECT_EQ(PageMarks::bates("", 2, 12345, "", 0), "12345");
  // Widths of zero or below mean no padding rather than an error.
  EXPECT_EQ(PageMarks::bates("X", 0, 3, "-A", 0), "X3-A");
  EXPECT_EQ(PageMarks::bates("", -4, 3, "", 0), "3");
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // Start and index are both at the signed 64-bit maximum, and their sum is 2^64 - 2. It must be
  // added in a wider or unsigned type, since signed addition would overflow here.
  EXPECT_EQ(PageMarks::bates("", 12, most, "", most), "18446744073709551614");
}

TEST(PageMarksTest, LineNumbers) {
  using Lines = std::vector<NumberedLine>;
  // Each pair is the zero-based line on the page and the number printed beside it. With 10 lines
  // counted before this page, line index 1 prints 10 + 1 + 1 = 12.
  EXPECT_EQ(PageMarks::lineNumbers(5, 2, false, 10), (Lines{{1, 12}, {3, 14}}));
  // With restart on, the 10 earlier lines are ignored, so the same two lines print 2 and 4.
  EXPECT_EQ(PageMarks::lineNumbers(5, 2, true, 10), (Lines{{1, 2}, {3, 4}}));
  // A step of zero or below acts as a step of 1. Without that rule, a zero step would be a
  // division by zero in a remainder test.
  for (const std::int64_t every : {0, 1, -3}) {
    EXPECT_EQ(PageMarks::lineNumbers(3, every, false, 4), (Lines{{0, 5}, {1, 6}, {2, 7}}));
  }
  EXPECT_TRUE(PageMarks::lineNumbers(0, 1, false, 0).empty());
  constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
  // The second line's number is the signed maximum plus 2, which a signed 64-bit value can't hold,
  // so the number is compared as decimal text.
  const Lines beyond = PageMarks::lineNumbers(2, 1, false, most);
  ASSERT_EQ(beyond.size(), 2u);
  EXPECT_EQ(decimalText(beyond[1].number), "9223372036854775809");
}

// The point is the lower left corner of a stamp 100 wide and 12 high, with y growing upward. At
// the top y is 792 - 36 - 12 = 744, on the right x is 612 - 36 - 100 = 476, and centring gives
// (612 - 100) / 2 = 256. The middle slot centres both ways and ignores the margin: (792 - 12) / 2
// = 390.
TEST(PageMarksTest, Origin) {
  struct Case {
    MarkSlot slot;
    PagePoint point;
  };
  for (const auto& [slot, point] : std::vector<Case>{
           {MarkSlot::topLeft, {36, 744}},
           {MarkSlot::topCenter, {256, 744}},
           {MarkSlot::topRight, {476, 744}},
           {MarkSlot::middle, {256, 390}},
           {MarkSlot::bottomLeft, {36, 36}},
           {MarkSlot::bottomCenter, {256, 36}},
           {MarkSlot::bottomRight, {476, 36}},
       }) {
    EXPECT_EQ(PageMarks::origin(slot, 100, 12, {612, 792}, 36), point) << base::rawText(slot);
  }
  // A stamp wider than the page is not pulled back inside: 612 - 36 - 700 = -124.
  EXPECT_EQ(PageMarks::origin(MarkSlot::topRight, 700, 12, {612, 792}, 36), (PagePoint{-124, 744}));
}

TEST(PageMarkTest, Defaults) {
  // Built with the constructor, so the values below are the field defaults, even though the role
  // is watermark. The role alone brings no watermark styling.
  const PageMark plain(MarkContent{MarkContent::Text{"x"}}, MarkRole::watermark, MarkSlot::middle);
  EXPECT_EQ(plain.size, 10.0);
  EXPECT_EQ(plain.color, 0x333333u);
  EXPECT_EQ(plain.opacity, 1.0);
  EXPECT_EQ(plain.angle, 0.0);
  EXPECT_FALSE(plain.behind);
  EXPECT_EQ(plain.margin, 36.0);
  EXPECT_EQ(plain.pages, "");

  // The factory, not the role, sets the large size, the colour, the faint opacity, the tilt and
  // the place behind the page content; margin keeps its default.
  const PageMark draft = PageMark::watermark("DRAFT");
  EXPECT_EQ(draft.content, MarkContent{MarkContent::Text{"DRAFT"}});
  EXPECT_EQ(draft.role, MarkRole::watermark);
  EXPECT_EQ(draft.slot, MarkSlot::middle);
  EXPECT_EQ(draft.size, 72.0);
  EXPECT_EQ(draft.color, 0x8A1C1Cu);
  EXPECT_EQ(draft.opacity, 0.18);
  EXPECT_EQ(draft.angle, 45.0);
  EXPECT_TRUE(draft.behind);
  EXPECT_EQ(draft.margin, 36.0);

  const PageMark numbers = PageMark::pageNumbers("{page}", MarkSlot::topRight);
  EXPECT_EQ(numbers.role, MarkRole::pageNumber);
  EXPECT_EQ(numbers.size, 10.0);
  EXPECT_EQ(base::caseNamed<MarkRole>("lineNumbers"), MarkRole::lineNumbers);
  // Case names are matched with their exact capitals, so "TopLeft" finds nothing.
  EXPECT_EQ(base::caseNamed<MarkSlot>("TopLeft"), std::nullopt);
}

TEST(PageMarkTest, JsonRoundTrips) {
  // The bytes hold a zero and values above 127, so they survive only if they are handled as raw
  // bytes with a length, not as text.
  PageMark picture(MarkContent{MarkContent::Picture{{0x89, 'P', 'N', 'G', 0, 0xFF}, 0.5}},
                   MarkRole::header, MarkSlot::topLeft);
  picture.pages = "1-2";
  PageMark bates(MarkContent{MarkContent::Bates{"ABC", 6, 1, "-X"}}, MarkRole::bates,
                 MarkSlot::bottomRight);
  bates.color = 0xFFFFFF;
  const PageMark lines(MarkContent{MarkContent::LineNumbers{5, true}}, MarkRole::lineNumbers,
                       MarkSlot::topLeft);
  for (const PageMark& mark : {picture, bates, lines, PageMark::watermark("DRAFT")}) {
    const base::Json json = base::toJson(mark);
    EXPECT_EQ(base::fromJson<PageMark>(json), mark) << json.dump();
  }
  // This fixes the stored form itself, which a round trip can't do: key order, the unnamed payload
  // under "_0", picture bytes as base64 with a plain slash, colour as a decimal number (3355443 is
  // 0x333333) and whole doubles with ".0". Changing any of it changes what gets written for the
  // same stamp.
  EXPECT_EQ(base::compactJson(base::toJson(picture)),
            R"({"content":{"picture":{"_0":"iVBORwD/","scale":0.5}},"role":"header",)"
            R"("slot":"topLeft","size":10.0,"color":3355443,"opacity":1.0,"angle":0.0,)"
            R"("behind":false,"margin":36.0,"pages":"1-2"})");
}

TEST(PageMarkTest, ContentNeedsExactlyOneCase) {
  // Turns the outcome into text: the problem of a DecodeError, or "decoded". The parse result is
  // dereferenced unchecked, so the inputs must be well-formed JSON even where their content is
  // wrong.
  const auto contentError = [](std::string_view text) -> std::string {
    try {
      base::fromJson<MarkContent>(*base::parseJson(text));
    } catch (const base::DecodeError& error) {
      return error.problem();
    }
    return "decoded";
  };
  EXPECT_EQ(contentError(R"({"text":{"_0":"a"},"bates":{"prefix":"","digits":1,"start":1,)"
                         R"("suffix":""}})"),
            "Invalid number of keys found, expected one.");
  EXPECT_EQ(contentError(R"({"other":1})"), "Invalid number of keys found, expected one.");
  // Keys that name no case are not counted, so one known case beside an unknown key still decodes,
  // while an unknown key alone counts as none.
  EXPECT_EQ(contentError(R"({"text":{"_0":"a"},"other":1})"), "decoded");
  // Here the wording of the error is left open; the test asks just that decoding fails.
  EXPECT_NE(contentError(R"({"picture":{"_0":"not base64!","scale":1}})"), "decoded");
  EXPECT_NE(contentError(R"({"lineNumbers":{"every":2}})"), "decoded");

  // Each of the three checks starts from a complete, valid object, so the single change made to it
  // is what causes the throw.
  base::Json json = base::toJson(PageMark::watermark("DRAFT"));
  // A missing key is an error even though the field has a default in code.
  json.erase("pages");
  EXPECT_THROW(base::fromJson<PageMark>(json), base::DecodeError);
  json = base::toJson(PageMark::watermark("DRAFT"));
  json["slot"] = "left";
  EXPECT_THROW(base::fromJson<PageMark>(json), base::DecodeError);
  json = base::toJson(PageMark::watermark("DRAFT"));
  // The number 1 is not taken as true.
  json["behind"] = 1;
  EXPECT_THROW(base::fromJson<PageMark>(json), base::DecodeError);
}

}  // namespace
}  // namespace crandle
