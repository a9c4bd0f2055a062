/*
 * Draws a divider one pixel high that lets mouse events through to what lies beneath it.
 */
#include "Tarvik/screens/items/hairline.h"

#include <QPainter>

#include "CrandleUI/paint_tokens.h"

namespace tarvik::screens {

Hairline::Hairline(int inset, QWidget* parent) : QWidget(parent), inset_(inset) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Hairline::paintEvent(QPaintEvent*) {
  // Only the left edge moves: an inset of 16 in a width of 300 fills 284 pixels.
  QPainter(this).fillRect(rect().adjusted(inset_, 0, 0, 0),
                          crandle::ui::tokenColor(crandle::ui::Surface::hairline(), this));
}

}  // namespace tarvik::screens
