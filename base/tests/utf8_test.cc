/*
 * Checks the repair of ill-formed UTF-8 and the helpers around it. One table of byte texts drives
 * the repair and the validity check together, so the two cannot drift apart. Separate tests then
 * cover decoding a single step, finding the end of an ASCII run and mapping an offset in repaired
 * text back to the original bytes.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace base {
namespace {

// `name` becomes the suffix of the test's name, so it must be unique in the table and hold just
// letters, digits and underscores.
struct RepairCase {
  const char* name;
  std::string input;
  std::string repaired;
};

// GoogleTest finds this by argument lookup and prints the name on failure instead of raw, possibly
// ill-formed bytes.
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

const std::string kFFFD = "\xEF\xBF\xBD";

class RepairUtf8Test : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairUtf8Test, ReplacesEachMaximalSubpart) {
  const RepairCase& c = GetParam();
  EXPECT_EQ(repairUtf8(c.input), c.repaired);
  EXPECT_EQ(repairUtf8(bytesOf(c.input)), c.repaired);
  // A text is valid exactly when repair leaves it unchanged. That also holds for a text that
  // already contains a real U+FFFD.
  EXPECT_EQ(isValidUtf8(c.input), c.input == c.repaired);
  EXPECT_TRUE(isValidUtf8(c.repaired));
}

// One U+FFFD stands for the longest start of a sequence that could still have become valid. E1 80
// before "A" is such a start, so two bytes give one mark. In E0 80 AF the 80 may not follow E0, so
// three bytes give three marks.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepairUtf8Test,
    testing::Values(RepairCase{"Empty", "", ""},
                    RepairCase{"Ascii", "plain ascii text, long enough for whole words",
                               "plain ascii text, long enough for whole words"},
                    RepairCase{"EveryLength", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                               "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                    RepairCase{"Boundaries", "\xC2\x80\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF",
                               "\xC2\x80\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
                    RepairCase{"LoneTrailBytes", "\x80\xBF", kFFFD + kFFFD},
                    RepairCase{"OverlongTwoByte", "\xC0\xAF", kFFFD + kFFFD},
                    RepairCase{"OverlongThreeByte", "\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},
                    RepairCase{"OverlongFourByte", "\xF0\x80\x80", kFFFD + kFFFD + kFFFD},
                    RepairCase{"Surrogate", "\xED\xA0\x80", kFFFD + kFFFD + kFFFD},
                    RepairCase{"PastLastScalar", "\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
                    RepairCase{"NeverLeadBytes", "\xF5\xFE\xFF", kFFFD + kFFFD + kFFFD},
                    RepairCase{"TruncatedThenAscii",
                               "\xE1\x80"
                               "A",
                               kFFFD + "A"},
                    RepairCase{"TruncatedFourByte",
                               "\xF0\x9F\x98"
                               "x\xF0\x9F",
                               kFFFD + "x" + kFFFD},
                    RepairCase{"TruncatedAtEnd", "ok\xC3", "ok" + kFFFD},
                    RepairCase{"BadMiddleOfAsciiRun", "abcdefgh\xFFijklmnop",
                               "abcdefgh" + kFFFD + "ijklmnop"},
                    RepairCase{"NewLeadCutsSequence", "\xE2\x82\xC3\xA9", kFFFD + "\xC3\xA9"},
                    RepairCase{"RealReplacementKept", kFFFD, kFFFD}),
    [](const testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.name); });

TEST(ReadUtf8Test, DecodesScalarAndLength) {
  const Utf8Step euro = readUtf8("\xE2\x82\xAC!");
  EXPECT_TRUE(euro.valid);
  EXPECT_EQ(euro.scalar, U'\u20AC');
  EXPECT_EQ(euro.length, 3u);

  const Utf8Step emoji = readUtf8("\xF0\x9F\x98\x80");
  EXPECT_EQ(emoji.scalar, U'\U0001F600');
  EXPECT_EQ(emoji.length, 4u);

  // Three bytes of a four-byte sequence form one bad step of length 3, so a reader skips them
  // together.
  const Utf8Step cut = readUtf8("\xF0\x9F\x98");
  EXPECT_FALSE(cut.valid);
  EXPECT_EQ(cut.scalar, kReplacementCharacter);
  EXPECT_EQ(cut.length, 3u);

  // An empty text gives a step of length 0, so a loop that advances by `length` must test for the
  // end itself.
  EXPECT_EQ(readUtf8("").length, 0u);
  EXPECT_FALSE(readUtf8("").valid);
}

TEST(AsciiPrefixLengthTest, StopsAtFirstHighByte) {
  EXPECT_EQ(asciiPrefixLength(""), 0u);
  EXPECT_EQ(asciiPrefixLength("0123456789abcdef"), 16u);
  EXPECT_EQ(asciiPrefixLength("0123456789\xC3\xA9"), 10u);
  EXPECT_EQ(asciiPrefixLength("0123\x80"), 4u);
}

TEST(OffsetBeforeRepairTest, MapsRepairedOffsetsBackToTheBytes) {
  // Each bad byte below grew to three bytes in the repaired text.
  const std::string bytes =
      "ab\xFF\xFE"
      "cd\xE2\x82\xAC\xE1\x80"
      "x";
  const std::string repaired = repairUtf8(bytes);
  ASSERT_EQ(repaired, "ab" + kFFFD + kFFFD + "cd\xE2\x82\xAC" + kFFFD + "x");
  // The first FF sits at byte 2 and its mark fills repaired bytes 2 to 4, so offset 4 maps back to
  // 2. Offsets inside the kept euro sign map byte for byte: 12 gives 8. An offset past the end,
  // 99, gives the original length 12.
  const struct {
    std::size_t repaired;
    std::size_t original;
  } cases[] = {{0, 0},  {1, 1},  {2, 2},  {4, 2},  {5, 3},   {8, 4},   {9, 5},
               {10, 6}, {12, 8}, {13, 9}, {15, 9}, {16, 11}, {17, 12}, {99, 12}};
  for (const auto& c : cases)
    EXPECT_EQ(offsetBeforeRepair(bytes, c.repaired), c.original)
        << "repaired offset " << c.repaired;
  EXPECT_EQ(offsetBeforeRepair("plain", 3), 3u);
  EXPECT_EQ(offsetBeforeRepair("", 0), 0u);
}

}  // namespace
}  // namespace base
