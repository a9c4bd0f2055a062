#include "CrandleUI/soft_shadow.h"

#include <QPainter>
#include <cmath>

#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {
namespace {

// Has to match the margin blurredShape() leaves around the shape, since the image's position is
// worked out from it: a blur of 7.5 gives 9.
int paddingFor(double blur) { return static_cast<int>(std::ceil(blur)) + 1; }

}  // namespace

void paintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, double blur,
                     QPointF offset) {
  if (color.alpha() == 0) return;
  const int pad = paddingFor(blur);
  const QPointF at = shape.boundingRect().toAlignedRect().topLeft() + offset - QPointF(pad, pad);
  painter.drawImage(at, blurredShape(shape, color, blur));
}

void paintSoftRoundedShadow(QPainter& painter, const QRectF& rect, double radius,
                            const QColor& color, double blur, QPointF offset) {
  // Rows this far from the rectangle's ends see only its straight sides through the blur.
  const int stub = 2 * (static_cast<int>(std::ceil(radius)) + paddingFor(blur) + 1);
  // Repeating rows needs whole pixel positions, and a rectangle no taller than the stub has
  // nothing to repeat.
  const bool whole = rect.height() == std::round(rect.height()) && rect.y() == std::round(rect.y());
  if (!whole || rect.height() <= stub) {
    paintSoftShadow(painter, roundedPath(rect, radius), color, blur, offset);
    return;
  }
  if (color.alpha() == 0) return;
  const QImage image = blurredShape(
      roundedPath(QRectF(rect.topLeft(), QSizeF(rect.width(), stub)), radius), color, blur);
  const int pad = paddingFor(blur);
  const QPointF at = rect.toAlignedRect().topLeft() + offset - QPointF(pad, pad);
  const int half = image.height() / 2;
  // With radius 8 and blur 12 the stub is 2 × (8 + 13 + 1) = 44, so a height of 100 repeats the
  // row 56 times.
  const int repeats = static_cast<int>(rect.height()) - stub;
  const int width = image.width();
  painter.drawImage(at, image, QRect(0, 0, width, half));
  // The middle row as a texture down the rest: a plain fill, not a scaled copy.
  QBrush middle(image.copy(0, half, width, 1));
  // A texture starts at the painter's origin, so it is moved to line up with the image's columns.
  middle.setTransform(QTransform::fromTranslate(at.x(), at.y() + half));
  const QRectF band(at.x(), at.y() + half, width, repeats);
  paintInBands(painter, band.toAlignedRect(), [&] { painter.fillRect(band, middle); });
  painter.drawImage(at + QPointF(0, half + repeats), image,
                    QRect(0, half, width, image.height() - half));
}

}  // namespace crandle::ui
