/*
 * Pins down the Unicode behaviour of the text helpers: normalization, case mapping, folding for
 * search, grapheme clusters, scalar properties and trimming. The strings are UTF-8, and many cases
 * lie where bytes, scalars and visible characters differ in number. The expected values don't
 * depend on the user's language, and ill-formed bytes must be handled without failing.
 */
#include "base/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {
namespace {

using testing::ElementsAre;

TEST(NfcTest, ComposesAndKeepsAscii) {
  EXPECT_EQ(nfc("Cafe\u0301"), "Caf\u00E9");
  EXPECT_EQ(nfc("\u212B"), "\u00C5");               // angstrom sign is a singleton
  // The dot below sorts before the dot above and joins with the "a"; the dot above then has no
  // composed form to join and stays.
  EXPECT_EQ(nfc("a\u0323\u0307"), "\u1EA1\u0307");  // marks reordered, then composed
  EXPECT_EQ(nfc("plain/path.txt"), "plain/path.txt");
  EXPECT_EQ(nfc(""), "");
}

TEST(CanonicallyEqualTest, ComparesNfcForms) {
  EXPECT_TRUE(canonicallyEqual("Caf\u00E9", "Cafe\u0301"));
  // No composed letter exists for "q" with these marks, so the two are equal just because the
  // marks are put in the same order.
  EXPECT_TRUE(canonicallyEqual("q\u0307\u0323", "q\u0323\u0307"));
  EXPECT_FALSE(canonicallyEqual("Cafe", "Caf\u00E9"));
  EXPECT_FALSE(canonicallyEqual("\uFB01", "fi"));  // compatibility only
}

TEST(LowercasedTest, FullMappingInRootLocale) {
  EXPECT_EQ(lowercased("Hello WORLD"), "hello world");
  // One scalar becomes two, so the result can have more scalars than the input.
  EXPECT_EQ(lowercased("\u0130"), "i\u0307");
  EXPECT_EQ(lowercased("I"), "i");  // no Turkish dotless i
  // A capital sigma at the end of a word becomes the final form U+03C2, while before a letter, as
  // in the next check, it becomes U+03C3. The mapping has to look at the neighbours.
  EXPECT_EQ(lowercased("\u0391\u03A3"), "\u03B1\u03C2");
  EXPECT_EQ(lowercased("\u03A3\u0391"), "\u03C3\u03B1");
  EXPECT_EQ(lowercased("\u00C9T\u00C9"), "\u00E9t\u00E9");
}

TEST(EqualIgnoringCaseTest, FullCaseFolding) {
  EXPECT_TRUE(equalIgnoringCase("Example", "eXAMPLE"));
  EXPECT_TRUE(equalIgnoringCase("STRASSE", "stra\u00DFe"));        // ß folds to ss
  EXPECT_TRUE(equalIgnoringCase("\u212A", "k"));                   // Kelvin sign
  EXPECT_TRUE(equalIgnoringCase("\u03A3\u0391", "\u03C2\u03B1"));  // both sigmas fold alike
  EXPECT_FALSE(equalIgnoringCase("Example", "Examples"));
  EXPECT_FALSE(equalIgnoringCase("Caf\u00E9", "Cafe\u0301"));  // no normalization
}

TEST(GraphemesTest, SplitsExtendedClusters) {
  EXPECT_THAT(graphemes("e\u0301x"), ElementsAre("e\u0301", "x"));
  // CR LF is one cluster, but LF CR is two, as just the first order forms a line break.
  EXPECT_THAT(graphemes("a\r\nb\n\r"), ElementsAre("a", "\r\n", "b", "\n", "\r"));
  // Regional indicators pair up from the left, so four of them in a row are two flags.
  EXPECT_THAT(graphemes("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"),
              ElementsAre("\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"));
  // The zero width joiners tie three emoji into one cluster; the "!" starts a new one.
  EXPECT_THAT(graphemes("\U0001F468\u200D\U0001F469\u200D\U0001F467!"),
              ElementsAre("\U0001F468\u200D\U0001F469\u200D\U0001F467", "!"));
  EXPECT_THAT(graphemes("\u1100\u1161\u11A8\r\n"), ElementsAre("\u1100\u1161\u11A8", "\r\n"));
  EXPECT_THAT(graphemes(""), ElementsAre());
}

TEST(GraphemesTest, ClustersAreViewsIntoTheInput) {
  // The clusters point into this string, so it must outlive them. The "n" takes one byte and its
  // tilde two, which puts the second cluster at offset 3.
  const std::string text = "n\u0303o";
  const auto clusters = graphemes(text);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters[0].data(), text.data());
  EXPECT_EQ(clusters[1].data(), text.data() + 3);
}

TEST(GraphemesTest, CountAndPrefix) {
  // Four regional indicators and an "x": five scalars, but three clusters.
  const std::string flags = "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x";
  EXPECT_EQ(graphemeCount(flags), 3u);
  EXPECT_EQ(graphemeCount("ab\r\n"), 3u);
  EXPECT_EQ(graphemeCount(""), 0u);
  EXPECT_EQ(prefixGraphemes(flags, 1), "\U0001F1E9\U0001F1EA");
  EXPECT_EQ(prefixGraphemes(flags, 3), flags);
  // A count beyond the end gives the whole text.
  EXPECT_EQ(prefixGraphemes(flags, 10), flags);
  EXPECT_EQ(prefixGraphemes(flags, 0), "");
  EXPECT_EQ(prefixGraphemes("ab\r\ncd", 3), "ab\r\n");
}

TEST(TextTest, AllButLastDottedPiece) {
  // Empty pieces are dropped before the last one is taken off: "a..b.c." has the pieces a, b and
  // c, which leaves "a.b", and ".a.b" leaves "a". With one piece or none the result is empty.
  const std::pair<std::string_view, std::string_view> cases[] = {{"com.maker.app", "com.maker"},
                                                                 {"a..b.c.", "a.b"},
                                                                 {".a.b", "a"},
                                                                 {"app", ""},
                                                                 {"", ""},
                                                                 {"...", ""},
                                                                 {"x.", ""}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(allButLastDottedPiece(text), expected) << text;
}

TEST(TextTest, IllFormedInputDoesNotCrash) {
  // Holds a byte that is never valid, a three-byte sequence cut after two bytes and, at the very
  // end, a four-byte sequence cut after two, where a decoder could read too far.
  const std::string bad = "a\xFF\xE2\x82 \xF0\x9F";
  EXPECT_GT(graphemeCount(bad), 0u);
  EXPECT_FALSE(graphemes(bad).empty());
  nfc(bad);
  lowercased(bad);
  EXPECT_EQ(firstScalar("\xE2\x82"), U'\uFFFD');
  // Trimming returns the bad byte as it was and doesn't turn it into U+FFFD.
  EXPECT_EQ(trimmingWhitespace(" \xFF "), "\xFF");
  EXPECT_EQ(trimmingWhitespace(" \xA0 "), "\xA0");  // a lone trail byte, not U+00A0
}

TEST(ScalarPropertiesTest, FirstScalar) {
  // Empty text gives the same U+FFFD as ill-formed text, so a caller that must tell them apart has
  // to check for emptiness first.
  EXPECT_EQ(firstScalar(""), U'\uFFFD');
  EXPECT_EQ(firstScalar("abc"), U'a');
  EXPECT_EQ(firstScalar("\u00E9t\u00E9"), U'\u00E9');
  EXPECT_EQ(firstScalar("\U0001F600"), U'\U0001F600');
}

TEST(ScalarPropertiesTest, AlphabeticAndNumeric) {
  // U+0345 is a combining mark and U+2167 a Roman numeral, yet both are alphabetic in Unicode, so
  // the property is wider than the letter categories.
  for (char32_t c : {U'a', U'\u00DF', U'\u0905', U'\u0345', U'\u4E09', U'\u2167'})
    EXPECT_TRUE(isAlphabetic(c)) << std::hex << static_cast<unsigned>(c);
  // 0x110000 is one past the last code point; such a value must give false.
  for (char32_t c : {U'1', U' ', U'_', U'\u0301', U'\U0001F600', char32_t{0x110000}})
    EXPECT_FALSE(isAlphabetic(c)) << std::hex << static_cast<unsigned>(c);

  // Decimal, digit (superscript two) and numeric (a half, a Roman numeral, a Han numeral).
  for (char32_t c : {U'7', U'\u0663', U'\u00B2', U'\u00BD', U'\u2167', U'\u4E09'})
    EXPECT_TRUE(isNumeric(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c : {U'a', U'-', U'\u00E9', char32_t{0x110000}})
    EXPECT_FALSE(isNumeric(c)) << std::hex << static_cast<unsigned>(c);
}

TEST(ScalarPropertiesTest, GeneralCategory) {
  EXPECT_EQ(generalCategory(U'A'), GeneralCategory::uppercaseLetter);
  EXPECT_EQ(generalCategory(U'\u01C5'), GeneralCategory::titlecaseLetter);
  EXPECT_EQ(generalCategory(U'\u0301'), GeneralCategory::nonspacingMark);
  EXPECT_EQ(generalCategory(U'('), GeneralCategory::openPunctuation);
  EXPECT_EQ(generalCategory(U'\u00A0'), GeneralCategory::spaceSeparator);
  EXPECT_EQ(generalCategory(U'\u2029'), GeneralCategory::paragraphSeparator);
  EXPECT_EQ(generalCategory(U'\u200B'), GeneralCategory::format);
  EXPECT_EQ(generalCategory(U'\uE000'), GeneralCategory::privateUse);
  // The language doesn't allow a surrogate as a character escape, so the value is made from a
  // number.
  EXPECT_EQ(generalCategory(char32_t{0xD800}), GeneralCategory::surrogate);
  EXPECT_EQ(generalCategory(U'\u0378'), GeneralCategory::unassigned);
  EXPECT_EQ(generalCategory(char32_t{0x110000}), GeneralCategory::unassigned);
}

TEST(ScalarPropertiesTest, WhiteSpaceLowercaseAndCased) {
  for (const char32_t space : {U' ', U'\t', U'\n', U'\u00A0', U'\u2003', U'\u2028', U'\u0085'}) {
    // The cast prints the number; C++20 has no stream output for char32_t.
    EXPECT_TRUE(isWhiteSpace(space)) << static_cast<std::uint32_t>(space);
  }
  EXPECT_FALSE(isWhiteSpace(U'\u200B'));  // zero width space is a format character
  EXPECT_FALSE(isWhiteSpace(U'a'));
  EXPECT_TRUE(isLowercase(U'a'));
  EXPECT_TRUE(isLowercase(U'\u00AA'));  // ordinal indicator: Lowercase but category Lo
  EXPECT_FALSE(isLowercase(U'A'));
  EXPECT_FALSE(isLowercase(U'1'));
  EXPECT_TRUE(isCased(U'A'));
  EXPECT_TRUE(isCased(U'\u01C5'));  // title case
  EXPECT_FALSE(isCased(U'-'));
  EXPECT_FALSE(isCased(U'\u05D0'));
  EXPECT_FALSE(isWhiteSpace(0x110000));
}

TEST(UppercasedTest, FullMappingInRootLocale) {
  // The sharp s has no single capital in the full mapping and becomes two letters, so six letters
  // turn into seven.
  EXPECT_EQ(uppercased("stra\u00DFe"), "STRASSE");
  EXPECT_EQ(uppercased("e\u0301"), "E\u0301");
  EXPECT_EQ(uppercased("i"), "I");  // no Turkish dotted capital
  EXPECT_EQ(uppercased("1-"), "1-");
}

TEST(SearchFoldedTest, IgnoresCaseDiacriticsAndWidth) {
  struct Case {
    std::string_view text;
    std::string_view folded;
  };
  // Accents and voiced marks are dropped after decomposition: U+30AC is KA with a voiced mark and
  // folds to plain KA, the same as the half-width pair. Width folding also makes the ideographic
  // space a plain one.
  for (const auto& [text, folded] : std::vector<Case>{
           {"Caf\u00E9", "cafe"},
           {"CAFE\u0301", "cafe"},
           {"\uFF23\uFF21\uFF26\uFF25", "cafe"},  // full-width
           {"a\u3000b", "a b"},
           {"\uFF01\uFF5E", "!~"},
           {"\uFF76", "\u30AB"},        // half-width katakana KA
           {"\uFF76\uFF9E", "\u30AB"},  // with its voiced mark, as full-width GA folds
           {"\u30AC", "\u30AB"},
           {"STRASSE", "strasse"},
           {"stra\u00DFe", "strasse"},
           {"\uFB01", "fi"},        // full case folding splits this ligature
           {"x\u00B2", "x\u00B2"},  // a superscript stays, as no width step touches it
           {"\u2460", "\u2460"},    // and so does a circled digit
           {"\u01F0", "j"},
           {"", ""},
       }) {
    EXPECT_EQ(searchFolded(text), folded) << text;
  }
}

TEST(TextTest, ReplacingEvery) {
  EXPECT_EQ(replacingEvery("a-b-c", "-", "+"), "a+b+c");
  // The first two letters become "a" and the third is left over, giving "aa"; the result isn't
  // searched again.
  EXPECT_EQ(replacingEvery("aaa", "aa", "a"), "aa");  // from the start, never overlapping
  // The replacement contains the searched text, so scanning it again would never end.
  EXPECT_EQ(replacingEvery("{x}", "{x}", "{x}{x}"), "{x}{x}");
  // An empty search text matches nothing and leaves the input as it is.
  EXPECT_EQ(replacingEvery("abc", "", "z"), "abc");
  EXPECT_EQ(replacingEvery("", "a", "b"), "");
}

TEST(TrimmingTest, WhitespaceKeepsLineBreaks) {
  EXPECT_EQ(trimmingWhitespace("\t\u00A0 a b \u3000\t"), "a b");
  // The line breaks are the outermost characters and aren't trimmed here, so they also shield the
  // spaces inside them.
  EXPECT_EQ(trimmingWhitespace("\n a \n"), "\n a \n");
  EXPECT_EQ(trimmingWhitespace("\u200Bx\u200B"), "\u200Bx\u200B");  // Cf, not whitespace
  EXPECT_EQ(trimmingWhitespace(" \t\u2003 "), "");
  EXPECT_EQ(trimmingWhitespace(""), "");
}

TEST(TrimmingTest, WhitespaceAndNewlines) {
  // Just the ends are trimmed: the line break between "a" and "b" stays.
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\u0085\r\n\v\f a\nb\u2028\u2029 "), "a\nb");
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\n\u00E9\n"), "\u00E9");
  // The literal is split because a hex escape takes every hex digit after it, and the "a" would
  // become part of the number.
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\x1C"
                                          "a"),
            "\x1C"
            "a");  // an information separator, not a line break
  EXPECT_EQ(trimmingWhitespaceAndNewlines("\r\n\u2028"), "");
}

}  // namespace
}  // namespace base
