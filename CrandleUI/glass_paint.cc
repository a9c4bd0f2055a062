/*
 * Small sizing and drawing helpers that hold no state.
 */
#include "CrandleUI/glass_paint.h"

#include <QPainter>
#include <QPen>
#include <cmath>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {

// Rounds up so that fractional content is not cut off: 100.2 by 20 gives 101 by 20.
QSize ceilSize(double width, double height) {
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QColor white(double alpha) { return qColor(Tone{0xFFFFFF, alpha}); }
QColor black(double alpha) { return qColor(Tone{0x000000, alpha}); }

void strokeCapsule(QPainter& painter, const QRectF& rect, const QBrush& brush) {
  painter.setBrush(Qt::NoBrush);
  // Replaces the painter's pen, which stays set afterwards.
  painter.setPen(QPen(brush, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPath(capsulePath(strokeInside(rect)));
}

}  // namespace crandle::ui
