#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_PDF_OPTIONS_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_PDF_OPTIONS_H_

// The options of the family's document tools: how hard to compress, how to split, and whether
// a compressed copy is worth keeping. Raw texts are the case names; JSON codes them as those.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/enum_table.h"

namespace crandle {

enum class PDFCompression { balanced, smallest };

// `everyPage`: one part per page (PageRanges::everyPage); `ranges`: the ranges the user typed
// (PageRanges::parse).
enum class SplitMode { everyPage, ranges };

struct Verdict {
  // Whether the compressed copy of `before` bytes, now `after` bytes, is worth keeping: only
  // when it is strictly smaller.
  static bool keepCompressed(std::int64_t before, std::int64_t after) { return after < before; }
};

}  // namespace crandle

template <>
struct base::EnumTable<crandle::PDFCompression> {
  static constexpr std::array entries{
      std::pair{crandle::PDFCompression::balanced, std::string_view("balanced")},
      std::pair{crandle::PDFCompression::smallest, std::string_view("smallest")},
  };
};

template <>
struct base::EnumTable<crandle::SplitMode> {
  static constexpr std::array entries{
      std::pair{crandle::SplitMode::everyPage, std::string_view("everyPage")},
      std::pair{crandle::SplitMode::ranges, std::string_view("ranges")},
  };
};

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_PDF_OPTIONS_H_
