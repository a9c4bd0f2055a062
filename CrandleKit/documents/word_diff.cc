/*
 * Splits text into words and finds the stretches in which two word lists differ. diff brings the
 * words to one Unicode form, fills a table of common subsequence lengths, then walks both lists
 * from the front, using the table to choose which side to advance. Words passed over between two
 * matches form one change, given as index ranges into both lists.
 */
#include "CrandleKit/documents/word_diff.h"

#include <algorithm>

#include "base/canonical_text.h"
#include "base/text.h"

namespace crandle {
namespace {

using WordChange = WordDiff::Change;

// Expects at least one range that isn't empty; two empty ones would come out as added, which
// emitStretch prevents.
WordChange changeBetween(WordRange older, WordRange newer) {
  const WordChange::Kind kind = older.isEmpty()   ? WordChange::Kind::added
                                : newer.isEmpty() ? WordChange::Kind::removed
                                                  : WordChange::Kind::changed;
  return WordChange{older, newer, kind};
}

// Makes a precomposed letter equal to the same letter with a combining mark. There is one form per
// word, so indexes still fit the caller's lists.
std::vector<std::string> composedWords(const std::vector<std::string>& words) {
  std::vector<std::string> forms;
  forms.reserve(words.size());
  for (const std::string& word : words) forms.push_back(base::nfc(word));
  return forms;
}

// Lengths of the longest common subsequences of the suffixes, row by row.
class CommonSuffixTable {
 public:
  CommonSuffixTable(const std::vector<std::string>& older, const std::vector<std::string>& newer)
      : columns_(newer.size() + 1), cells_((older.size() + 1) * columns_, 0) {
    // Each cell needs the row below and the column to the right, so filling runs from the end. The
    // extra row and column stay 0 and stand for an empty suffix.
    for (std::size_t i = older.size(); i-- > 0;) {
      for (std::size_t j = newer.size(); j-- > 0;) {
        at(i, j) =
            older[i] == newer[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
      }
    }
  }
  std::uint32_t operator()(std::size_t i, std::size_t j) const { return cells_[i * columns_ + j]; }

 private:
  std::uint32_t& at(std::size_t i, std::size_t j) { return cells_[i * columns_ + j]; }

  // Must be declared before cells_, whose initializer uses it.
  std::size_t columns_;
  std::vector<std::uint32_t> cells_;
};

}  // namespace

std::vector<std::string> WordDiff::words(std::string_view text) {
  std::vector<std::string> found;
  std::string word;
  for (const std::string_view cluster : base::graphemes(text)) {
    if (base::isWhiteSpace(base::firstScalar(cluster))) {
      if (!word.empty()) found.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is cleared before reuse.
      word.clear();
    } else {
      word += cluster;
    }
  }
  if (!word.empty()) found.push_back(std::move(word));
  return found;
}

std::vector<WordChange> WordDiff::diff(const std::vector<std::string>& older,
                                       const std::vector<std::string>& newer) {
  const auto n = static_cast<std::int64_t>(older.size());
  const auto m = static_cast<std::int64_t>(newer.size());
  // Dividing tests n * m > kMostCells without overflow; with a limit of 10 and m = 3, n = 4 is the
  // first to exceed it. Larger inputs skip the table and give at most one change covering
  // everything.
  if (m != 0 && n > kMostCells / m) {
    if (base::sameText(older, newer)) return {};
    return {WordChange{{0, n}, {0, m}, WordChange::Kind::changed}};
  }
  const std::vector<std::string> a = composedWords(older);
  const std::vector<std::string> b = composedWords(newer);
  const CommonSuffixTable table(a, b);

  std::vector<WordChange> changes;
  std::size_t i = 0;
  std::size_t j = 0;
  // Start of the stretch not yet matched; it moves only after a match.
  std::size_t fromI = 0;
  std::size_t fromJ = 0;
  const auto emitStretch = [&] {
    if (fromI < i || fromJ < j) {
      changes.push_back(
          changeBetween({static_cast<std::int64_t>(fromI), static_cast<std::int64_t>(i)},
                        {static_cast<std::int64_t>(fromJ), static_cast<std::int64_t>(j)}));
    }
  };
  // Each pass advances an index or returns, so the loop ends.
  while (true) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      emitStretch();
      fromI = ++i;
      fromJ = ++j;
    } else if (i == a.size() && j == b.size()) {
      emitStretch();
      return changes;
    } else if (i == a.size()) {
      ++j;
    } else if (j == b.size()) {
      ++i;
    } else if (table(i, j + 1) < table(i + 1, j)) {
      ++i;
    } else {
      ++j;
    }
  }
}

}  // namespace crandle
