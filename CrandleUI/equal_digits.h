#ifndef TARVIK_CRANDLEUI_EQUAL_DIGITS_H_
#define TARVIK_CRANDLEUI_EQUAL_DIGITS_H_

// Text with digits of equal width in any font: every digit sits centred in a cell as wide as
// the font's widest of 0 to 9, every other character takes its own advance. (Qt 6.4 has no
// way to ask a font for its tabular figures.) Characters are placed one by one, so it suits
// numbers and short one-line texts, not shaped scripts.

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace crandle::ui {

class EqualDigits {
 public:
  explicit EqualDigits(const QFont& font);

  // The width of `character`: the cell's for a digit, its own advance otherwise.
  double advance(QChar character) const;
  double width(const QString& text) const;
  // `text` cut at its end with an ellipsis to fit `width`; the whole text when it fits.
  QString elided(const QString& text, double width) const;
  // Draws `text` in `box` (its font set on the painter by the caller), starting at the box's
  // left, right or centre as `alignment` says, vertically centred.
  void draw(QPainter& painter, const QRectF& box, const QString& text,
            Qt::Alignment alignment) const;

 private:
  QFont font_;
  double cell_ = 0;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_EQUAL_DIGITS_H_
