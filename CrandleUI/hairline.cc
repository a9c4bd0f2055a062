/*
 * Paints a one-pixel separator that widens with its layout, starts `inset_` pixels from the left
 * and lets mouse events through to what lies beneath.
 */
#include "CrandleUI/hairline.h"

#include <QPainter>

#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {

Hairline::Hairline(int inset, QWidget* parent) : QWidget(parent), inset_(inset) {
  setFixedHeight(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Hairline::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect().adjusted(inset_, 0, 0, 0), tokenColor(Surface::hairline(), this));
}

}  // namespace crandle::ui
