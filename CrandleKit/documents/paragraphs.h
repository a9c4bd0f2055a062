#ifndef TARVIK_CRANDLEKIT_DOCUMENTS_PARAGRAPHS_H_
#define TARVIK_CRANDLEKIT_DOCUMENTS_PARAGRAPHS_H_

// Paragraphs rebuilt from the positioned lines of a laid-out page. Vertical positions grow
// upward, as in PDF page space. Pure values and functions; safe on any thread.

#include <string>
#include <vector>

#include "base/json.h"

namespace crandle {

// One line as laid out.
struct TextLine {
  std::string text;
  double top = 0;
  double bottom = 0;
  double left = 0;
  double size = 0;
  friend bool operator==(const TextLine&, const TextLine&) = default;
};

struct Paragraph {
  std::string text;
  double size = 0;  // the size of its first line
  bool heading = false;
  friend bool operator==(const Paragraph&, const Paragraph&) = default;
};

struct ParagraphSettings {
  // How far apart two lines may lie and stay in one paragraph, in line heights.
  double gap = 1.45;
  // Mend a word split by a hyphen at a line end.
  bool joinHyphens = true;
  // Every line is a paragraph of its own.
  bool keepLines = false;
  friend bool operator==(const ParagraphSettings&, const ParagraphSettings&) = default;
};

struct Paragraphs {
  // The paragraphs of `lines`, taken in the given order. Lines whose text is only spaces and
  // tabs are dropped first. A line continues the open paragraph when it lies close below the
  // previous line (at most (gap - 1) line heights plus 0.5 between them), its size is within
  // 15% (at least 1) of the paragraph's first line and it is indented at most 1.2 line heights;
  // then it is joined with a space, or straight on when the paragraph ends in "-" and the line
  // starts with a lower-case character (with joinHyphens). A paragraph is a heading when its
  // size is at least 1.3 times the body size, the median of the lines' sizes (the upper middle
  // for an even count; NaN sizes sort last). Any values give a result.
  static std::vector<Paragraph> join(const std::vector<TextLine>& lines,
                                     const ParagraphSettings& settings);
};

}  // namespace crandle

// {"gap":1.45,"joinHyphens":true,"keepLines":false}; every key required.
template <>
struct base::JsonCoding<crandle::ParagraphSettings> {
  static Json encode(const crandle::ParagraphSettings& settings);
  static crandle::ParagraphSettings decode(const Json& json);
};

#endif  // TARVIK_CRANDLEKIT_DOCUMENTS_PARAGRAPHS_H_
