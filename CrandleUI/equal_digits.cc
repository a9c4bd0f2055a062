/*
 * Measures the widest of the ten digits once, then derives widths, cutting and drawing from
 * advance(), so a text takes exactly the room that was measured for it.
 */
#include "CrandleUI/equal_digits.h"

#include <QFontMetricsF>
#include <algorithm>

namespace crandle::ui {
EqualDigits::EqualDigits(const QFont& font) : font_(font) {
  const QFontMetricsF metrics(font_);
  for (char digit = '0'; digit <= '9'; ++digit)
    cell_ = std::max(cell_, metrics.horizontalAdvance(QChar(digit)));
}

double EqualDigits::advance(QChar character) const {
  if (character.isDigit()) return cell_;
  return QFontMetricsF(font_).horizontalAdvance(character);
}

double EqualDigits::width(const QString& text) const {
  double width = 0;
  for (const QChar character : text) width += advance(character);
  return width;
}

QString EqualDigits::elided(const QString& text, double width) const {
  if (this->width(text) <= width) return text;
  const QString ellipsis(QChar(0x2026));
  // Characters go from the end until the rest fits with the ellipsis; trimming turns a cut "12 "
  // into "12…".
  QString kept = text;
  while (!kept.isEmpty() && this->width(kept.trimmed() + ellipsis) > width) kept.chop(1);
  // When not even one character fits beside the ellipsis, the result is empty, without a lone
  // ellipsis.
  return kept.isEmpty() ? QString() : kept.trimmed() + ellipsis;
}

void EqualDigits::draw(QPainter& painter, const QRectF& box, const QString& text,
                       Qt::Alignment alignment) const {
  const double total = width(text);
  double left = box.left();
  // The left edge is the default, and centring wins if both flags are set, as it is tested last.
  if (alignment & Qt::AlignRight) left = box.right() - total;
  if (alignment & Qt::AlignHCenter) left = box.center().x() - total / 2;
  for (const QChar character : text) {
    const double step = advance(character);
    painter.drawText(QRectF(left, box.top(), step, box.height()), Qt::AlignCenter,
                     QString(character));
    left += step;
  }
}

}  // namespace crandle::ui
