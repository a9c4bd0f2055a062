/*
 * Shows fixed-width text on one elided line or wrapped onto a limited number of lines. lines()
 * does the breaking for both heightForWidth and paintEvent, so the height asked for at a width
 * matches what is drawn there. It works from the widget's font and keeps no result, so each call
 * lays the text out anew.
 */
#include "Tarvik/screens/items/mono_text.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "CrandleUI/break_points.h"
#include "CrandleUI/paint_tokens.h"

namespace tarvik::screens {

QFont monoFont(double size) {
  QFont font = crandle::ui::qFont(crandle::ui::FontSpec{size});
  // Only the family comes from the system's fixed font; its size is ignored in favour of `size`.
  font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
  font.setStyleHint(QFont::Monospace);
  return font;
}

MonoText::MonoText(const QString& text, const crandle::ui::TwoTone& ink, int maxLines,
                   Qt::TextElideMode cut, double size, QWidget* parent)
    : QWidget(parent), text_(text), ink_(ink), maxLines_(std::max(1, maxLines)), cut_(cut) {
  setFont(monoFont(size));
  setAccessibleName(text);
  if (cut == Qt::ElideLeft || maxLines_ > 1) setToolTip(text);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

int MonoText::lineHeight() const {
  return static_cast<int>(std::ceil(QFontMetricsF(font()).height()));
}

QStringList MonoText::lines(int width) const {
  const QFontMetricsF metrics(font());
  if (maxLines_ == 1) return {metrics.elidedText(text_, cut_, std::max(width, 1))};
  QStringList out;
  // Offsets from the layout count the added break points, so lines are cut from `laid`, not
  // `text_`, and the break points are removed afterwards.
  const QString laid = crandle::ui::withBreakPoints(text_);
  QTextLayout layout(laid, font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before textLength is read, since it decides where the line ends.
    line.setLineWidth(std::max(width, 1));
    // The last permitted line takes all the remaining text, not just its wrapped part, so that
    // eliding shows something was cut. With `maxLines_` 3, two lines wrap normally and the third
    // holds the rest.
    if (out.size() == maxLines_ - 1) {
      out << metrics.elidedText(crandle::ui::withoutBreakPoints(laid.mid(line.textStart())),
                                Qt::ElideRight, width);
      break;
    }
    out << crandle::ui::withoutBreakPoints(laid.mid(line.textStart(), line.textLength()));
  }
  layout.endLayout();
  return out;
}

QSize MonoText::sizeHint() const {
  const double width = QFontMetricsF(font()).horizontalAdvance(text_);
  // The whole text on one line, even where several are allowed: an advance of 120.2 gives 121 + 1
  // = 122.
  return QSize(static_cast<int>(std::ceil(width)) + 1, lineHeight());
}

QSize MonoText::minimumSizeHint() const { return QSize(0, lineHeight()); }

int MonoText::heightForWidth(int width) const {
  // At least one line is counted, so an empty result still keeps a line's height.
  return std::max<int>(1, static_cast<int>(lines(width).size())) * lineHeight();
}

void MonoText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(crandle::ui::tokenColor(ink_, this));
  const int step = lineHeight();
  int y = 0;
  for (const QString& line : lines(width())) {
    painter.drawText(QRect(0, y, width(), step),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    y += step;
  }
}

}  // namespace tarvik::screens
