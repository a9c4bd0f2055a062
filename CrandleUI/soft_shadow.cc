#include "CrandleUI/soft_shadow.h"

#include <QPainter>
#include <cmath>

#include "CrandleUI/motion_effect.h"

namespace crandle::ui {

void paintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double blur,
                     QPointF offset) {
  if (color.alpha() == 0) return;
  const int pad = static_cast<int>(std::ceil(blur)) + 1;
  const QPointF at = shape.boundingRect().toAlignedRect().topLeft() + offset - QPointF(pad, pad);
  painter.drawImage(at, blurredShape(shape, color, blur));
}

}  // namespace crandle::ui
