/*
 * Adds and removes the invisible marks that let long names wrap at punctuation.
 */
#include "CrandleUI/break_points.h"

namespace crandle::ui {
namespace {

constexpr QChar kZeroWidthSpace(0x200B);

bool isBreakMark(QChar c) {
  return c == '.' || c == '-' || c == '_' || c == '/' || c == '\\' || c == ':' || c == '@';
}

}  // namespace

QString withBreakPoints(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    out += text[i];
    // Neighbours are read from the source text, so in "a/.b" neither mark qualifies: each has the
    // other beside it.
    const bool between =
        i > 0 && i + 1 < text.size() && text[i - 1].isLetterOrNumber() && text[i + 1].isLetter();
    if (between && isBreakMark(text[i])) out += kZeroWidthSpace;
  }
  return out;
}

QString withoutBreakPoints(QString text) {
  text.remove(kZeroWidthSpace);
  return text;
}

}  // namespace crandle::ui
