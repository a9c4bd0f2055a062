/*
 * Fills a widget with a vertical colour wash and a radial glow in the accent colour, either
 * straight onto the widget or through a kept pixmap. The static paint does the drawing on both
 * routes and takes its colours from a reader widget, so other painters can share it. On each
 * repaint kept_ decides the route, and the pixmap is redrawn only when its key no longer matches.
 */
#include "CrandleUI/backdrop.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {

Backdrop::Backdrop(QWidget* parent)
    : QWidget(parent), kept_([this] {
        // Picture and key are dropped together: a key left behind would match at the next kept
        // paint, which would then copy from a null pixmap.
        drawn_ = QPixmap();
        drawnKey_.clear();
      }) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

BackdropLayers Backdrop::layers() const {
  return backdropLayers(reduceTransparency(), UiEnv::offscreen(this), blurAvailable());
}

void Backdrop::paint(QPainter& painter, const QRectF& rect, const QWidget* reader) {
  const BackdropLayers layers =
      backdropLayers(reduceTransparency(), UiEnv::offscreen(reader), blurAvailable());
  const AppearanceMatch match = UiEnv::appearance(reader);
  painter.save();
  QLinearGradient wash(rect.topLeft(), rect.bottomLeft());
  wash.setColorAt(0, faded(qColor(Surface::windowTop().resolve(match)), layers.washTop));
  wash.setColorAt(1, faded(qColor(Surface::windowBottom().resolve(match)), layers.washBottom));
  // Source mode replaces the pixels, alpha included. The widget is marked opaque, so Qt does not
  // erase the old ones first.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect, wash);

  const BackdropGlow glow = backdropGlow(match == AppearanceMatch::dark);
  const QPointF centre(rect.left() + glow.centreX * rect.width(),
                       rect.top() + glow.centreY * rect.height());
  QRadialGradient light(centre, glow.endRadius);
  const QColor top = faded(qColor(UiEnv::accent(reader).top.resolve(match)), glow.opacity);
  QColor clear = top;
  clear.setAlpha(0);
  light.setColorAt(0, top);
  // Stops are fractions of endRadius, and full strength holds out to startRadius: radii of 50 and
  // 200 would put this stop at 0.25.
  light.setColorAt(glow.startRadius / glow.endRadius, top);
  light.setColorAt(1, clear);
  painter.setCompositionMode(glow.screenBlend ? QPainter::CompositionMode_Screen
                                              : QPainter::CompositionMode_SourceOver);
  painter.fillRect(rect, light);
  painter.restore();
}

void Backdrop::paintEvent(QPaintEvent* event) {
  if (!kept_.painted(*this)) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), this);
    return;
  }
  const qreal ratio = devicePixelRatioF();
  const std::string key = UiEnv::accent(this).name + "/" +
                          std::to_string(static_cast<int>(UiEnv::appearance(this))) + "/" +
                          std::to_string(UiEnv::offscreen(this)) + "/" + std::to_string(width()) +
                          "x" + std::to_string(height()) + "@" + std::to_string(ratio);
  if (key != drawnKey_) {
    drawn_ = QPixmap(size() * ratio);
    drawn_.setDevicePixelRatio(ratio);
    drawn_.fill(Qt::transparent);
    QPainter painter(&drawn_);
    paintInBands(painter, rect(), [&] { paint(painter, QRectF(rect()), this); });
    drawnKey_ = key;
  }
  // A copy clipped to one rectangle copies pixels; one clipped to the region of what is
  // repainted, which the pieces on the backdrop leave full of holes, fills it span by span.
  QPainter painter(this);
  for (const QRect& part : event->region()) {
    painter.setClipRect(part);
    // The target is in widget coordinates, the source in the pixmap's own pixels: at ratio 2, a
    // part at (10, 20) of 30 × 40 is read from (20, 40) at 60 × 80.
    painter.drawPixmap(part, drawn_,
                       QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
  }
}

}  // namespace crandle::ui
