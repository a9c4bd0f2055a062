/*
 * Draws and runs a round icon button. QAbstractButton handles the press and keyboard logic; this
 * class narrows the clickable area to the disc, forwards clicks to the caller's action and paints
 * disc, symbol and focus ring in that order.
 */
#include "CrandleUI/row_icon_button.h"

#include <QPainter>
#include <QPainterPath>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"

namespace crandle::ui {

RowIconButton::RowIconButton(std::string symbol, const QString& label, bool enabled,
                             std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), symbol_(std::move(symbol)) {
  setFixedSize(kSide, kSide);
  setToolTip(label);
  setAccessibleName(label);
  setEnabled(enabled);
  // Tab reaches the button, but a click on it does not take the focus from where it was.
  setFocusPolicy(Qt::TabFocus);
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
    if (action) action();
  });
}

bool RowIconButton::hitButton(const QPoint& position) const {
  QPainterPath disc;
  disc.addEllipse(QRectF(rect()));
  return disc.contains(position);
}

void RowIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1 : 0.4);  // the kit's disabled look
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(Surface::control(), this));
    painter.drawEllipse(QRectF(rect()));
  });
  // The integer centre of a 24 px side is 11, so the box starts at 11 + 0.5 - 5.5 = 6 and ends at
  // 17, on whole pixels.
  const QRectF box(rect().center().x() + 0.5 - kSymbol / 2, rect().center().y() + 0.5 - kSymbol / 2,
                   kSymbol, kSymbol);
  drawSymbol(painter, symbol_, box, tokenColor(Ink::secondary(), this), true);
  // Back to full opacity, so the ring is not dimmed with a disabled button.
  painter.setOpacity(1);
  ring_.paint(painter, QRectF(rect()));
}

}  // namespace crandle::ui
