#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_WORD_DIFF_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_WORD_DIFF_H_

// Two texts compared word by word: the stretches in which an older and a newer list of words
// differ, by word positions. Pure functions; safe on any thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/enum_table.h"

namespace crandle {

// Word positions from `lower` up to, not including, `upper`. An empty range still has a place.
struct WordRange {
  std::int64_t lower = 0;
  std::int64_t upper = 0;
  bool isEmpty() const { return lower == upper; }
  friend bool operator==(const WordRange&, const WordRange&) = default;
};

struct WordDiff {
  struct Change {
    // `added`: only in the newer words; `removed`: only in the older; `changed`: both.
    enum class Kind { added, removed, changed };
    WordRange older;
    WordRange newer;
    Kind kind = Kind::changed;
    friend bool operator==(const Change&, const Change&) = default;
  };

  // The words of `text`: the runs between characters whose first scalar is White_Space.
  // Punctuation stays in its word; no word is empty.
  static std::vector<std::string> words(std::string_view text);

  // The stretches in which `newer` differs from `older`, in reading order, along a longest
  // common subsequence (on a tie the newer word is passed over first). Each change is the whole
  // gap between two matched words or an end. Words are the same when canonically equivalent.
  // Beyond kMostCells (n times m) no table is built: equal lists give nothing, others the one
  // change of everything.
  static std::vector<Change> diff(const std::vector<std::string>& older,
                                  const std::vector<std::string>& newer);
  static constexpr std::int64_t kMostCells = 4'000'000;
};

}  // namespace crandle

template <>
struct base::EnumTable<crandle::WordDiff::Change::Kind> {
  using Kind = crandle::WordDiff::Change::Kind;
  static constexpr std::array entries{
      std::pair{Kind::added, std::string_view("added")},
      std::pair{Kind::removed, std::string_view("removed")},
      std::pair{Kind::changed, std::string_view("changed")},
  };
};

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_WORD_DIFF_H_
