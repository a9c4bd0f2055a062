// Word differences: cutting into words and the stretches that differ.

#include "CrandleKit/documents/word_diff.h"

#include <gtest/gtest.h>

namespace crandle {
namespace {

using ChangeKind = WordDiff::Change::Kind;
using WordChanges = std::vector<WordDiff::Change>;
using WordList = std::vector<std::string>;

TEST(WordDiffTest, WordList) {
  struct Case {
    std::string_view text;
    WordList words;
  };
  // Runs of white space count as one break and leave no empty words, at the ends too. Punctuation
  // stays with its word, and the no-break space separates like the others.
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
    WordChanges changes;
  };
  // Each change holds a range of older words and one of newer words, counted from 0 with the end
  // left out. In the fox case "brown" matches at index 2, so "quick" and "slow" pair at {1, 2},
  // and "fox" at {3, 4} becomes two words at {3, 5}. An empty range such as {1, 1} marks the place
  // of an insertion or removal.
  for (const auto& [older, newer, changes] : std::vector<Case>{
           {"", "", {}},
           {"", "a b c", {{{0, 0}, {0, 3}, ChangeKind::added}}},
           {"a b c", "", {{{0, 3}, {0, 0}, ChangeKind::removed}}},
           {"a b", "a x b", {{{1, 1}, {1, 2}, ChangeKind::added}}},
           {"a b c", "a c", {{{1, 2}, {1, 1}, ChangeKind::removed}}},
           {"the quick brown fox",
            "the slow brown dog jumps",
            {{{1, 2}, {1, 2}, ChangeKind::changed}, {{3, 4}, {3, 5}, ChangeKind::changed}}},
           {"a b",
            "b a",
            {{{0, 0}, {0, 1}, ChangeKind::added}, {{1, 2}, {2, 2}, ChangeKind::removed}}},
           {"Word", "word", {{{0, 1}, {0, 1}, ChangeKind::changed}}},
           {"\u00E9", "e\u0301", {}},
           {"same words here", "same words here", {}},
       }) {
    // The composed and the decomposed form of an accented letter count as the same word, while
    // "Word" and "word" differ.
    EXPECT_EQ(WordDiff::diff(WordDiff::words(older), WordDiff::words(newer)), changes)
        << older << " / " << newer;
  }
}

// No word repeats, so the lists match in one way only and the expected ranges are certain.
WordList distinctWordList(std::size_t count) {
  WordList words;
  for (std::size_t i = 0; i < count; ++i) words.push_back("w" + std::to_string(i));
  return words;
}

TEST(WordDiffTest, SizeLimit) {
  const WordList older = distinctWordList(2001);
  const WordList newer(older.begin(), older.end() - 1);
  // With 2001 words on one side the diff is no longer worked out word by word: everything becomes
  // one change, although only the last word is gone.
  EXPECT_EQ(WordDiff::diff(older, newer),
            (WordChanges{{{0, 2001}, {0, 2000}, ChangeKind::changed}}));
  // Equal lists give no changes even above the limit.
  EXPECT_TRUE(WordDiff::diff(older, older).empty());

  const WordList shorter = distinctWordList(2000);
  const WordList cut(shorter.begin(), shorter.end() - 1);
  // At 2000 words the exact result is still given, just the last word at index 1999.
  EXPECT_EQ(WordDiff::diff(shorter, cut),
            (WordChanges{{{1999, 2000}, {1999, 1999}, ChangeKind::removed}}));
}

TEST(WordDiffTest, KindTexts) {
  EXPECT_EQ(base::caseNamed<ChangeKind>("changed"), ChangeKind::changed);
  // The texts match by exact case, so a capital letter finds no kind.
  EXPECT_EQ(base::caseNamed<ChangeKind>("Changed"), std::nullopt);
  EXPECT_EQ(base::rawText(ChangeKind::added), "added");
}

}  // namespace
}  // namespace crandle
