/*
 * Breaks a text into at most a set number of lines and paints them from the top down. The height
 * for a width and the painting both take their lines from lines(), so the room asked for matches
 * what is drawn. Nothing is stored between calls: the text is laid out again each time.
 */
#include "CrandleUI/clipped_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {

// A limit below one counts as one, so there is a last line to cut.
ClippedText::ClippedText(const QString& text, const FontSpec& font, TwoTone ink, int maxLines,
                         QWidget* parent)
    : QWidget(parent), text_(text), ink_(ink), maxLines_(std::max(1, maxLines)) {
  setFont(qFont(font));
  setAccessibleName(text);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QStringList ClippedText::lines(int width) const {
  QStringList shown;
  if (text_.isEmpty() || width <= 0) return shown;
  QTextLayout layout(text_, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (int i = 0; i < maxLines_; ++i) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const int end = line.textStart() + line.textLength();
    // With two lines allowed and 50 characters, a second line that ends at 38 leaves text over, so
    // everything from that line's start is handed to the eliding, not just the part that fitted.
    if (i == maxLines_ - 1 && end < text_.size()) {
      // The last line holds the rest, cut at its end.
      const QString rest = text_.mid(line.textStart()).simplified();
      shown << QFontMetricsF(font()).elidedText(rest, Qt::ElideRight, width);
      break;
    }
    shown << text_.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return shown;
}

// Empty text still takes one line. Three lines at a spacing of 15.2 come to 45.6, so 46 px.
int ClippedText::heightForWidth(int width) const {
  const qsizetype count = std::max<qsizetype>(1, lines(width).size());
  return static_cast<int>(std::ceil(count * QFontMetricsF(font()).lineSpacing()));
}

QSize ClippedText::sizeHint() const {
  // The spare pixel keeps rounding from wrapping text that just fits.
  const int natural =
      static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_))) + 1;
  return QSize(natural, heightForWidth(natural));
}

QSize ClippedText::minimumSizeHint() const {
  return QSize(0, static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing())));
}

void ClippedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(tokenColor(ink_, this));
  painter.setFont(font());
  const double spacing = QFontMetricsF(font()).lineSpacing();
  double y = 0;
  for (const QString& line : lines(width())) {
    painter.drawText(QRectF(0, y, width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += spacing;
  }
}

}  // namespace crandle::ui
