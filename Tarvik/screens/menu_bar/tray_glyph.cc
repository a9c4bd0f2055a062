/*
 * Draws the tray glyph from vector steps and gathers it at several pixel sizes in one QIcon.
 * glyphPath builds the shape once, paintTrayGlyph maps it from design units into a rectangle, and
 * trayGlyphIcon paints that into images. inkedIcon starts from a finished icon instead and
 * recolours it.
 */
#include "Tarvik/screens/menu_bar/tray_glyph.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "Tarvik/screens/logic/status_menu_bar.h"

namespace tarvik::screens {
namespace {

// The outline and the hole as one even-odd path in design units, built once.
const QPainterPath& glyphPath() {
  static const QPainterPath path = [] {
    QPainterPath made;
    made.setFillRule(Qt::OddEvenFill);
    for (const GlyphStep& step : glyphOutline()) {
      switch (step.kind) {
        case GlyphStep::Kind::move:
          made.moveTo(step.x, step.y);
          break;
        case GlyphStep::Kind::line:
          made.lineTo(step.x, step.y);
          break;
        case GlyphStep::Kind::cubic:
          made.cubicTo(step.c1x, step.c1y, step.c2x, step.c2y, step.x, step.y);
          break;
      }
    }
    made.closeSubpath();
    // A point in the hole lies within both the outline and the ellipse; two is even, so the fill
    // leaves it empty.
    made.addEllipse(kGlyphHole.x, kGlyphHole.y, kGlyphHole.width, kGlyphHole.height);
    return made;
  }();
  return path;
}

}  // namespace

bool paintTrayGlyph(QPainter& painter, const QRectF& rect, const QColor& ink) {
  if (!painter.isActive() || painter.device() == nullptr) return false;
  const double scale = rect.width() / kGlyphClip.width;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Only the width sets the scale. A clip of 100 by 80 in a 50 by 50 rectangle would get scale 0.5
  // and height 40, and start (50 - 40) / 2 = 5 down.
  painter.translate(rect.x(), rect.y() + (rect.height() - kGlyphClip.height * scale) / 2);
  painter.scale(scale, scale);
  // Points pass through these calls from last to first: clip origin to zero, scaling, then the
  // move into `rect`.
  painter.translate(-kGlyphClip.x, -kGlyphClip.y);
  painter.setClipRect(QRectF(kGlyphClip.x, kGlyphClip.y, kGlyphClip.width, kGlyphClip.height));
  painter.fillPath(glyphPath(), ink);
  painter.restore();
  return true;
}

QIcon trayGlyphIcon(const QColor& ink) {
  QIcon icon;
  for (const int size : kTrayGlyphSizes) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintTrayGlyph(painter, QRectF(0, 0, size, size), ink);
    painter.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QIcon inkedIcon(const QIcon& mask, const QColor& ink) {
  QIcon icon;
  for (const int size : kTrayGlyphSizes) {
    // The ratio of 1.0 makes the size count in real pixels, whatever the screen's scale.
    QImage image = mask.pixmap(QSize(size, size), 1.0)
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // SourceIn multiplies the ink by the alpha already there: solid pixels take it fully, soft
    // edges in part, and empty ones stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), ink);
    painter.end();
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace tarvik::screens
