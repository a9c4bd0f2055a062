// Paragraphs rebuilt from positioned lines: continuation, mended hyphens, headings, settings.

#include "CrandleKit/documents/paragraphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace crandle {
namespace {

// Lines 12 high, 3 apart, at the same left edge, from the top of the page down.
std::vector<TextLine> stackedLines(const std::vector<std::string>& texts, double size = 12) {
  // Each line is text, top, bottom, left and size, with y growing upward. The step of 15 is the
  // height of 12 plus the gap of 3, well under the largest gap that still joins by default (5.9),
  // so these lines form one paragraph unless a test changes something. The height stays 12
  // whatever size is passed.
  std::vector<TextLine> lines;
  double top = 700;
  for (const std::string& text : texts) {
    lines.push_back(TextLine{text, top, top - 12, 72, size});
    top -= 15;
  }
  return lines;
}

std::vector<std::string> paragraphTexts(const std::vector<Paragraph>& paragraphs) {
  std::vector<std::string> texts;
  for (const Paragraph& paragraph : paragraphs) texts.push_back(paragraph.text);
  return texts;
}

using ParagraphTexts = std::vector<std::string>;

// Three rules meet here. "Title" is cut off by the gap of 680 - 650 = 30 and is a heading, as 20
// is above 1.3 times the body size of 12. "para-" and "graph." join without the hyphen. "Next" has
// the usual gap of 3 but starts 18 further right, beyond 1.2 times the height of 12, so it opens a
// new paragraph.
TEST(ParagraphsTest, WorkedExample) {
  const std::vector<TextLine> lines{
      {"Title", 700, 680, 72, 20}, {"First line of the", 650, 638, 72, 12},
      {"para-", 635, 623, 72, 12}, {"graph.", 620, 608, 72, 12},
      {"Next", 605, 593, 90, 12},
  };
  EXPECT_EQ(
      Paragraphs::join(lines, {}),
      (std::vector<Paragraph>{
          {"Title", 20, true}, {"First line of the paragraph.", 12, false}, {"Next", 12, false}}));
}

// The hyphen is dropped if the next line, once trimmed, begins with a lower-case letter; otherwise
// the hyphen stays and a space joins the lines. The very first character decides, so "(a)" does
// not count. A soft hyphen and an en dash are not treated as hyphens and are kept.
TEST(ParagraphsTest, MendsHyphensOnlyBeforeLowerCase) {
  struct Case {
    std::string first;
    std::string second;
    std::string joined;
  };
  for (const auto& [first, second, joined] : std::vector<Case>{
           {"exam-", "ple", "example"},
           {"Well-", "Known", "Well- Known"},
           {"page-", "3", "page- 3"},
           {"caf-", "e\u0301s", "cafe\u0301s"},  // a decomposed lower-case letter
           {"naive-", "\u00E9t\u00E9", "naive\u00E9t\u00E9"},
           {"x-", "\u00AA", "x\u00AA"},  // Lowercase property, category Lo
           {"x-", "(a)", "x- (a)"},
           {"soft\u00AD", "ware", "soft\u00AD ware"},
           {"range\u2013", "wide", "range\u2013 wide"},
           {"  exam-\t", " ple ", "example"},
       }) {
    EXPECT_EQ(paragraphTexts(Paragraphs::join(stackedLines({first, second}), {})),
              ParagraphTexts{joined})
        << first;
  }
  ParagraphSettings unmended;
  // With the setting off the lines still form one paragraph, but the hyphen stays and a space
  // follows it.
  unmended.joinHyphens = false;
  EXPECT_EQ(paragraphTexts(Paragraphs::join(stackedLines({"exam-", "ple"}), unmended)),
            ParagraphTexts{"exam- ple"});
}

TEST(ParagraphsTest, BodySizeAndHeadings) {
  std::vector<TextLine> lines;
  double top = 700;
  // Together with the last line the sizes are 10, 10, 14, 14 and 18.2, and the middle one is 14.
  // Taking the smaller or the most extreme size as body text would turn other lines into headings.
  for (const double size : {10.0, 10.0, 14.0, 14.0}) {
    lines.push_back(TextLine{"x", top, top - 12, 72, size});
    top -= 100;  // each its own paragraph
  }
  lines.push_back(TextLine{"big", top, top - 12, 72, 18.2});
  const auto paragraphs = Paragraphs::join(lines, {});
  ASSERT_EQ(paragraphs.size(), 5u);
  EXPECT_FALSE(paragraphs[3].heading);  // the body size is the upper middle, 14
  EXPECT_TRUE(paragraphs[4].heading);   // 18.2 reaches 1.3 times 14

  const auto zero = Paragraphs::join(stackedLines({"a", "b"}, 0), {});
  ASSERT_EQ(zero.size(), 1u);
  // With a body size of 0 the limit is 1.3 times 0, and a size of 0 reaches it, so the heading
  // test includes equality.
  EXPECT_TRUE(zero[0].heading);

  // A lone line sets the body size itself, and 11 is below 1.3 times 11, so it can't be a heading.
  const auto single = Paragraphs::join({{" one ", 10, 0, 0, 11}}, {});
  EXPECT_EQ(single, (std::vector<Paragraph>{{"one", 11, false}}));
}

// The allowed difference grows with the size: a step of 1 still joins at size 12 but splits at
// size 4, where 0.9 is accepted.
TEST(ParagraphsTest, SizeTolerance) {
  struct Case {
    double first;
    double next;
    std::size_t paragraphs;
  };
  for (const auto& [first, next, count] : std::vector<Case>{
           {12, 11, 1},
           {12, 14, 2},
           {4, 4.9, 1},
           {4, 5, 2},
       }) {
    auto lines = stackedLines({"a", "b"}, first);
    // Changes the size and leaves the positions alone, so gap and indent can't be what splits the
    // lines.
    lines[1].size = next;
    EXPECT_EQ(Paragraphs::join(lines, {}).size(), count) << first << " " << next;
  }
}

TEST(ParagraphsTest, GapAndIndent) {
  auto overlapping = stackedLines({"a", "b"});
  // The second line starts 5 above the bottom of the first. Any gap below the limit joins,
  // negative ones too.
  overlapping[1].top = overlapping[0].bottom + 5;  // a negative gap
  EXPECT_EQ(Paragraphs::join(overlapping, {}).size(), 1u);

  auto far = stackedLines({"a", "b"});
  far[1].top = far[0].bottom - 5.91;  // beyond 0.45 * 12 + 0.5
  // Moves the bottom along with the top to keep the height at 12, because the gap and indent
  // limits are measured in line heights.
  far[1].bottom = far[1].top - 12;
  EXPECT_EQ(Paragraphs::join(far, {}).size(), 2u);

  auto indented = stackedLines({"a", "b", "c"});
  // The limit is 1.2 * 12 = 14.4. "b" is beyond it and starts a paragraph, while "c" returns to
  // the left edge and stays with "b", since a step to the left does not split.
  indented[1].left += 14.5;  // beyond 1.2 line heights
  EXPECT_EQ(paragraphTexts(Paragraphs::join(indented, {})), (ParagraphTexts{"a", "b c"}));

  auto outdented = stackedLines({"a", "b"});
  // However far a line moves left, it still continues the paragraph.
  outdented[1].left -= 200;
  EXPECT_EQ(Paragraphs::join(outdented, {}).size(), 1u);
}

TEST(ParagraphsTest, UsableLines) {
  EXPECT_TRUE(Paragraphs::join({}, {}).empty());
  EXPECT_TRUE(Paragraphs::join(stackedLines({" \t", "\u00A0"}), {}).empty());
  // Blank lines are dropped without ending the paragraph; a lone line feed is usable.
  auto withBlank = stackedLines({"a", "b"});
  // The position, indent and size of this line would each break the paragraph if it took part. It
  // must be removed before neighbours are compared, so that "b" is measured against "a".
  withBlank.insert(withBlank.begin() + 1, TextLine{"  ", 0, -500, 900, 40});
  EXPECT_EQ(paragraphTexts(Paragraphs::join(withBlank, {})), ParagraphTexts{"a b"});
  // A line feed is neither blank nor trimmed here, so it joins as text after a space.
  EXPECT_EQ(paragraphTexts(Paragraphs::join(stackedLines({"a", "\n"}), {})),
            ParagraphTexts{"a \n"});

  ParagraphSettings keep;
  // Each usable line becomes a paragraph of its own with no joining, but blank lines are still
  // dropped and headings still marked: 30 is above 1.3 * 12 = 15.6.
  keep.keepLines = true;
  auto lines = stackedLines({"a", " ", "b", "c"});
  lines[3].size = 30;
  EXPECT_EQ(Paragraphs::join(lines, keep),
            (std::vector<Paragraph>{{"a", 12, false}, {"b", 12, false}, {"c", 30, true}}));
}

TEST(ParagraphsTest, AnyValuesGiveAResult) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<TextLine> lines;
  // NaN has no order against other numbers, so a plain less-than is not a valid sort order for
  // these sizes. Finding the body size must cope with that and still give a result.
  for (const double size : {nan, 12.0, nan, 3.0, -inf, nan, 12.0, inf, nan}) {
    lines.push_back(TextLine{"w", nan, 0, inf, size});
  }
  const auto paragraphs = Paragraphs::join(lines, {});
  EXPECT_EQ(paragraphs.size(), lines.size());  // NaN positions never continue
  ParagraphSettings odd;
  // A NaN setting makes the limit NaN, and no gap compares as within it. The rule therefore has to
  // ask whether a line is close enough to continue; asking whether it is too far would join the
  // lines instead.
  odd.gap = nan;
  EXPECT_EQ(Paragraphs::join(stackedLines({"a", "b"}), odd).size(), 2u);
}

TEST(ParagraphsTest, StoredSettings) {
  EXPECT_EQ(base::compactJson(base::toJson(ParagraphSettings{})),
            R"({"gap":1.45,"joinHyphens":true,"keepLines":false})");
  const ParagraphSettings tuned{2.0, false, true};
  EXPECT_EQ(base::fromJson<ParagraphSettings>(base::toJson(tuned)), tuned);
  // The stored form needs all three keys; a missing one gives no value rather than the default.
  EXPECT_FALSE(base::parseJsonAs<ParagraphSettings>(R"({"gap":1.45,"joinHyphens":true})"));
  // A number in quotes is not converted.
  EXPECT_FALSE(base::parseJsonAs<ParagraphSettings>(
      R"({"gap":"1.45","joinHyphens":true,"keepLines":false})"));
}

}  // namespace
}  // namespace crandle
