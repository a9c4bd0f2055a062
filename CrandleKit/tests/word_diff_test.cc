// Word differences: cutting into words and the stretches that differ.

#include "CrandleKit/documents/word_diff.h"

#include <gtest/gtest.h>

namespace crandle {
namespace {

using Kind = WordDiff::Change::Kind;
using Changes = std::vector<WordDiff::Change>;
using Words = std::vector<std::string>;

TEST(WordDiffTest, Words) {
  struct Case {
    std::string_view text;
    Words words;
  };
  for (const auto& [text, words] : std::vector<Case>{
           {"  Hello,  world!\n", {"Hello,", "world!"}},
           {"a\u00A0b", {"a", "b"}},
           {"a\u2003b\u3000c\td\r\ne", {"a", "b", "c", "d", "e"}},
           {"a\u200Bb", {"a\u200Bb"}},  // zero width space is no white space
           {"", {}},
           {" \n\t\u2028 ", {}},
       }) {
    EXPECT_EQ(WordDiff::words(text), words) << text;
  }
}

TEST(WordDiffTest, Differences) {
  struct Case {
    std::string_view older;
    std::string_view newer;
    Changes changes;
  };
  for (const auto& [older, newer, changes] : std::vector<Case>{
           {"", "", {}},
           {"", "a b c", {{{0, 0}, {0, 3}, Kind::added}}},
           {"a b c", "", {{{0, 3}, {0, 0}, Kind::removed}}},
           {"a b", "a x b", {{{1, 1}, {1, 2}, Kind::added}}},
           {"a b c", "a c", {{{1, 2}, {1, 1}, Kind::removed}}},
           {"the quick brown fox",
            "the slow brown dog jumps",
            {{{1, 2}, {1, 2}, Kind::changed}, {{3, 4}, {3, 5}, Kind::changed}}},
           {"a b", "b a", {{{0, 0}, {0, 1}, Kind::added}, {{1, 2}, {2, 2}, Kind::removed}}},
           {"Word", "word", {{{0, 1}, {0, 1}, Kind::changed}}},
           {"\u00E9", "e\u0301", {}},
           {"same words here", "same words here", {}},
       }) {
    EXPECT_EQ(WordDiff::diff(WordDiff::words(older), WordDiff::words(newer)), changes)
        << older << " / " << newer;
  }
}

Words distinctWords(std::size_t count) {
  Words words;
  for (std::size_t i = 0; i < count; ++i) words.push_back("w" + std::to_string(i));
  return words;
}

TEST(WordDiffTest, SizeLimit) {
  const Words older = distinctWords(2001);
  const Words newer(older.begin(), older.end() - 1);
  EXPECT_EQ(WordDiff::diff(older, newer), (Changes{{{0, 2001}, {0, 2000}, Kind::changed}}));
  EXPECT_TRUE(WordDiff::diff(older, older).empty());

  const Words shorter = distinctWords(2000);
  const Words cut(shorter.begin(), shorter.end() - 1);
  EXPECT_EQ(WordDiff::diff(shorter, cut), (Changes{{{1999, 2000}, {1999, 1999}, Kind::removed}}));
}

TEST(WordDiffTest, KindTexts) {
  EXPECT_EQ(base::caseNamed<Kind>("changed"), Kind::changed);
  EXPECT_EQ(base::caseNamed<Kind>("Changed"), std::nullopt);
  EXPECT_EQ(base::rawText(Kind::added), "added");
}

}  // namespace
}  // namespace crandle
