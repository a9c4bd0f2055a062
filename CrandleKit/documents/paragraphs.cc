/*
 * Rebuilds paragraphs from positioned lines and codes the settings for it as JSON. join drops
 * blank lines, derives a heading threshold from the median size, then walks the lines once, adding
 * each to the last paragraph or opening a new one. Headings are marked at the end, by the size of
 * each paragraph's first line.
 */
#include "CrandleKit/documents/paragraphs.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/text.h"
#include "base/utf8.h"

namespace crandle {
namespace {

// With a body size of 10 the threshold is 13, so size 14 is a heading and size 12 is not.
constexpr double kHeadingRatio = 1.3;
constexpr double kSizeTolerance = 0.15;
constexpr double kIndentTolerance = 1.2;

// `line` points into the vector given to join, so these values must not outlive that call.
struct UsableLine {
  std::string text;  // trimmed
  const TextLine* line;
};

// A total order of sizes, NaN last, so that sorting any values is defined.
bool sizeOrderedBefore(double a, double b) {
  if (std::isnan(a)) return false;
  if (std::isnan(b)) return true;
  return a < b;
}

// Needs at least one line, which join ensures by returning early. Sizes 10, 10, 12, 18 give index
// 2, so 12.
double bodySize(const std::vector<UsableLine>& lines) {
  std::vector<double> sizes;
  sizes.reserve(lines.size());
  for (const UsableLine& usable : lines) sizes.push_back(usable.line->size);
  std::sort(sizes.begin(), sizes.end(), sizeOrderedBefore);
  return sizes[sizes.size() / 2];
}

// Whether the first character (grapheme cluster) of `text` is lower case: one scalar with the
// Lowercase property, or a cluster that lower-casing leaves alone and that is cased (one scalar
// with the Cased property, or changed by upper-casing).
bool startsLowercase(std::string_view text) {
  const std::vector<std::string_view> clusters = base::graphemes(text);
  if (clusters.empty()) return false;
  const std::string_view first = clusters.front();
  const base::Utf8Step step = base::readUtf8(first);
  const bool single = step.valid && step.length == first.size();
  if (single && base::isLowercase(step.scalar)) return true;
  // Digits and punctuation pass this test too, since lower-casing leaves them alone; the cased
  // check below rejects them.
  if (base::lowercased(first) != first) return false;
  return (single && base::isCased(step.scalar)) || base::uppercased(first) != first;
}

// Position is measured from the previous line but size from the paragraph's first, so small size
// changes can't add up from line to line. With a previous line from 112 down to 100 and gap 1.45,
// the space allowed is 0.45 * 12 + 0.5 = 5.9: a line with its top at 95 continues, one at 93 does
// not. A NaN makes a comparison false and so starts a new paragraph.
bool continuesParagraph(const Paragraph& open, const TextLine& previous, const TextLine& line,
                        double gap) {
  // The floor of 1 keeps a flat or inverted line from shrinking the tolerances to zero or below.
  const double height = std::max(previous.top - previous.bottom, 1.0);
  const double verticalGap = previous.bottom - line.top;
  const double indent = line.left - previous.left;
  return verticalGap <= (gap - 1) * height + 0.5 &&
         std::abs(open.size - line.size) < std::max(kSizeTolerance * open.size, 1.0) &&
         indent <= kIndentTolerance * height;
}

void appendLine(Paragraph& open, const std::string& text, bool joinHyphens) {
  // "exam-" and "ple" become "example", while "Jean-" and "Paul" become "Jean- Paul".
  if (joinHyphens && !open.text.empty() && open.text.back() == '-' && startsLowercase(text)) {
    open.text.pop_back();
  } else {
    open.text += ' ';
  }
  open.text += text;
}

}  // namespace

std::vector<Paragraph> Paragraphs::join(const std::vector<TextLine>& lines,
                                        const ParagraphSettings& settings) {
  std::vector<UsableLine> usable;
  for (const TextLine& line : lines) {
    std::string trimmed = base::trimmingWhitespace(line.text);
    if (!trimmed.empty()) usable.push_back(UsableLine{std::move(trimmed), &line});
  }
  if (usable.empty()) return {};
  const double threshold = kHeadingRatio * bodySize(usable);

  std::vector<Paragraph> paragraphs;
  const auto open = [&](const UsableLine& first) {
    paragraphs.push_back(Paragraph{first.text, first.line->size, false});
  };
  open(usable.front());
  for (std::size_t i = 1; i < usable.size(); ++i) {
    // The previous line with text; a dropped blank line still counts through the space it leaves.
    const TextLine& previous = *usable[i - 1].line;
    if (!settings.keepLines &&
        continuesParagraph(paragraphs.back(), previous, *usable[i].line, settings.gap)) {
      appendLine(paragraphs.back(), usable[i].text, settings.joinHyphens);
    } else {
      open(usable[i]);
    }
  }
  for (Paragraph& paragraph : paragraphs) paragraph.heading = paragraph.size >= threshold;
  return paragraphs;
}

}  // namespace crandle

// The keys must stay the same as those decode reads.
base::Json base::JsonCoding<crandle::ParagraphSettings>::encode(
    const crandle::ParagraphSettings& settings) {
  return JsonObjectWriter()
      .field("gap", settings.gap)
      .field("joinHyphens", settings.joinHyphens)
      .field("keepLines", settings.keepLines)
      .take();
}

crandle::ParagraphSettings base::JsonCoding<crandle::ParagraphSettings>::decode(const Json& json) {
  // The values below are assigned by position, so their order must follow the declaration of
  // ParagraphSettings.
  const JsonObjectReader reader(json);
  return crandle::ParagraphSettings{reader.required<double>("gap"),
                                    reader.required<bool>("joinHyphens"),
                                    reader.required<bool>("keepLines")};
}
