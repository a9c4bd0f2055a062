/*
 * Draws one line of text in a token colour, working out the cut from the current width at each
 * paint, so that it follows a resize.
 */
#include "Tarvik/screens/items/cut_line.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <utility>

#include "CrandleUI/paint_tokens.h"

namespace tarvik::screens {

CutLine::CutLine(const crandle::ui::FontSpec& font, const crandle::ui::TwoTone& ink, QString lead)
    : ink_(ink), lead_(std::move(lead)) {
  setFont(crandle::ui::qFont(font));
  // Ignoring the width hint lets a layout make the line narrower than its text, which is then cut
  // instead of widening the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void CutLine::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text);
  setToolTip(text);
  update();
}

QStringList CutLine::lines(int width) const {
  if (text_.isEmpty()) return {};
  const QFontMetricsF metrics(font());
  if (!text_.startsWith(lead_)) return {metrics.elidedText(text_, Qt::ElideLeft, width)};
  // With a width of 200 and a lead 40 wide, the rest is cut to 160.
  const double room = width - metrics.horizontalAdvance(lead_);
  return {lead_ + metrics.elidedText(text_.mid(lead_.size()), Qt::ElideLeft, room)};
}

QSize CutLine::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Rounded up with one pixel to spare, so that fractions do not cut a text that fits: 80.2 gives
  // 82.
  return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1,
               static_cast<int>(std::ceil(metrics.height())));
}

QSize CutLine::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void CutLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(crandle::ui::tokenColor(ink_, this));
  // An empty text gives no lines, and value(0) then yields an empty string instead of reading past
  // the end.
  painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   lines(width()).value(0));
}

}  // namespace tarvik::screens
