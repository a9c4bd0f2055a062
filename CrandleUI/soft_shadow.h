#ifndef TARVIK_CRANDLEUI_SOFT_SHADOW_H_
#define TARVIK_CRANDLEUI_SOFT_SHADOW_H_

// A blurred shadow of a shape painted in place by the widget under the shadowed one (a
// container paints the shadows of the cards it lays out), so the shadowed widget keeps its
// own graphics effect free for motion.

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace crandle::ui {

void paintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double blur,
                     QPointF offset);

// The same for a rounded rectangle (`roundedPath`) of any height at the cost of a short one:
// below its top corner and above its bottom one, out of the blur's reach, every row of the
// shadow is alike, so a short rectangle's shadow is drawn with its middle row repeated.
void paintSoftRoundedShadow(QPainter& painter, const QRectF& rect, double radius,
                            const QColor& color, double blur, QPointF offset);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SOFT_SHADOW_H_
