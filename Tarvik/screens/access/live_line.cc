/*
 * Draws one wrapping sentence with an accent dot to its left. The layout keeps a strip free for
 * the dot, and each paint places it from the text's current position and font.
 */
#include "Tarvik/screens/access/live_line.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"

namespace tarvik::screens {

using crandle::ui::Fonts;
using crandle::ui::Ink;

LiveLine::LiveLine(const std::string& text, QWidget* parent)
    : QWidget(parent), text_(wrappedText(text, Fonts::title13, Ink::primary())) {
  auto* row = new QHBoxLayout(this);
  // 7 + 6 = 13 px stay free on the left, so the child text never covers the painted dot.
  row->setContentsMargins(kDot + kGap, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(text_, 1);
}

void LiveLine::setText(const std::string& text) { text_->setText(qText(text)); }

QRect LiveLine::dotRect() const {
  // Centred on the first line's middle, which is where its baseline's letters sit.
  const QFontMetrics metrics(crandle::ui::qFont(Fonts::title13));
  // One line's height, not the whole text's, keeps the dot up when the sentence wraps: a 16 px
  // line at y 0 gives middle 8 and a dot from y 5.
  const int middle = text_->y() + metrics.height() / 2;
  return QRect(0, middle - kDot / 2, kDot, kDot);
}

void LiveLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(crandle::ui::tokenColor(crandle::ui::UiEnv::accent(this).ink, this));
  painter.drawEllipse(dotRect());
}

}  // namespace tarvik::screens
