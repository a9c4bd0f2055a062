#include "CrandleUI/motion_effect.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "CrandleUI/kept_drawing.h"
#include "CrandleUI/live_clock.h"

namespace crandle::ui {
namespace {

// One horizontal or vertical box pass of radius r over an 8-bit alpha image.
void boxPass(QImage& image, int r, bool horizontal) {
  const int w = image.width(), h = image.height();
  const qsizetype stride = image.bytesPerLine();
  uchar* bits = image.bits();
  const int lines = horizontal ? h : w;
  const int length = horizontal ? w : h;
  const qsizetype along = horizontal ? 1 : stride;
  std::vector<int> line(static_cast<std::size_t>(length));
  for (int i = 0; i < lines; ++i) {
    uchar* start = horizontal ? bits + i * stride : bits + i;
    for (int j = 0; j < length; ++j) line[static_cast<std::size_t>(j)] = start[j * along];
    int sum = 0;
    for (int j = 0; j <= r && j < length; ++j) sum += line[static_cast<std::size_t>(j)];
    for (int j = 0; j < length; ++j) {
      start[j * along] = static_cast<uchar>(sum / (2 * r + 1));
      const int out = j - r, in = j + r + 1;
      if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
      if (in < length) sum += line[static_cast<std::size_t>(in)];
    }
  }
}

// What a blurred shape is drawn from, with the shape taken relative to its bounds, so one
// image serves the same shape anywhere.
std::size_t shadowKey(const QPainterPath& shape, const QColor& color, double blur) {
  const QPointF origin = shape.boundingRect().toAlignedRect().topLeft();
  std::size_t key = qHash(color.rgba()) ^ (qHash(blur) << 1);
  for (int i = 0; i < shape.elementCount(); ++i) {
    const QPainterPath::Element element = shape.elementAt(i);
    key = key * 1000003u ^ qHash(element.x - origin.x()) ^ (qHash(element.y - origin.y()) << 7) ^
          static_cast<std::size_t>(element.type);
  }
  return key;
}

QImage drawBlurredShape(const QPainterPath& shape, const QColor& color, double blur);

int paddingFor(double blur) { return static_cast<int>(std::ceil(blur)) + 1; }

}  // namespace

QImage blurredShape(const QPainterPath& shape, const QColor& color, double blur) {
  // Controls repaint the same few shadows on every frame; blurring is the dear part. The
  // shadows go once painting has been quiet for a while.
  static QCache<std::size_t, QImage> cache(256);
  static KeptDrawing* const kept = new KeptDrawing([] { cache.clear(); });
  kept->painted(LiveClock::shared());
  const std::size_t key = shadowKey(shape, color, blur);
  if (const QImage* known = cache.object(key)) return *known;
  QImage image = drawBlurredShape(shape, color, blur);
  cache.insert(key, new QImage(image));
  return image;
}

namespace {

QImage drawBlurredShape(const QPainterPath& shape, const QColor& color, double blur) {
  const int pad = paddingFor(blur);
  const QRect bounds = shape.boundingRect().toAlignedRect();
  QImage alpha(bounds.size() + QSize(2 * pad, 2 * pad), QImage::Format_Alpha8);
  alpha.fill(0);
  {
    QPainter painter(&alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(pad - bounds.x(), pad - bounds.y());
    painter.fillPath(shape, Qt::black);
  }
  // Three box passes of radius blur / 3 come close to a Gaussian of sigma blur / 2.
  const int r = std::max(1, static_cast<int>(std::lround(blur / 3)));
  if (blur > 0)
    for (int pass = 0; pass < 3; ++pass) {
      boxPass(alpha, r, true);
      boxPass(alpha, r, false);
    }
  QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
  tinted.fill(color);
  QPainter painter(&tinted);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  painter.drawImage(0, 0, alpha);
  return tinted;
}

}  // namespace

void MotionEffect::setOpacity(double opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  follow();
}

void MotionEffect::setScale(double scale) {
  if (scale == scale_) return;
  scale_ = scale;
  updateBoundingRect();
  follow();
}

void MotionEffect::setPivot(std::optional<QPointF> pivot) {
  pivot_ = pivot;
  follow();
}

void MotionEffect::setOffset(QPointF offset) {
  if (offset == offset_) return;
  offset_ = offset;
  updateBoundingRect();
  follow();
}

void MotionEffect::setShadows(std::vector<ShapeShadow> shadows) {
  if (shadows == shadows_) return;
  shadows_ = std::move(shadows);
  shadowImages_.assign(shadows_.size(), QImage());
  updateBoundingRect();
  follow();
}

void MotionEffect::follow() {
  // A still effect without shadows draws the widget as it is: it stands aside, so that effects
  // inside the widget (a button's press, a symbol's fade) are drawn as well.
  setEnabled(opacity_ != 1 || scale_ != 1 || !offset_.isNull() || !shadows_.empty());
  update();
}

void MotionEffect::requestShadows(std::vector<ShapeShadow> shadows) {
  if (shadows == shadows_) return;
  QMetaObject::invokeMethod(
      this, [this, shadows = std::move(shadows)]() mutable { setShadows(std::move(shadows)); },
      Qt::QueuedConnection);
}

QPointF MotionEffect::pivotIn(const QRectF& bounds) const {
  return pivot_.value_or(bounds.center());
}

QRectF MotionEffect::boundingRectFor(const QRectF& rect) const {
  // Shadows and the pivot are in the widget's own coordinates, but Qt asks about rectangles in
  // its parent's too: how far the drawing reaches past the widget's own rectangle is worked out
  // there and added to `rect` on each side.
  const QRectF own = sourceBoundingRect();
  QRectF drawn = own;
  for (const ShapeShadow& shadow : shadows_) {
    const double pad = paddingFor(shadow.blur);
    drawn |= shadow.shape.boundingRect().translated(shadow.offset).adjusted(-pad, -pad, pad, pad);
  }
  const QPointF pivot = pivotIn(own);
  const QRectF scaled(pivot + (drawn.topLeft() - pivot) * std::max(scale_, 1.0),
                      drawn.size() * std::max(scale_, 1.0));
  const QRectF reach = scaled.translated(offset_) | drawn;
  return rect.adjusted(reach.left() - own.left(), reach.top() - own.top(),
                       reach.right() - own.right(), reach.bottom() - own.bottom());
}

const QImage& MotionEffect::shadowImage(std::size_t index) {
  QImage& image = shadowImages_[index];
  if (image.isNull()) {
    const ShapeShadow& shadow = shadows_[index];
    image = blurredShape(shadow.shape, shadow.color, shadow.blur);
  }
  return image;
}

void MotionEffect::draw(QPainter* painter) {
  // The source comes in device pixels; shadows are drawn in the widget's own coordinates.
  QPoint origin;
  const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &origin, NoPad);
  const QRectF bounds = sourceBoundingRect(Qt::LogicalCoordinates);
  const QTransform world = painter->worldTransform();
  const QPointF pivot = pivotIn(bounds);
  QTransform motion;
  motion.translate(pivot.x() + offset_.x(), pivot.y() + offset_.y());
  motion.scale(scale_, scale_);
  motion.translate(-pivot.x(), -pivot.y());
  painter->save();
  painter->setOpacity(painter->opacity() * opacity_);
  painter->setWorldTransform(motion * world);
  for (std::size_t i = 0; i < shadows_.size(); ++i) {
    const ShapeShadow& shadow = shadows_[i];
    if (shadow.color.alpha() == 0) continue;
    const int pad = paddingFor(shadow.blur);
    const QPointF at =
        shadow.shape.boundingRect().toAlignedRect().topLeft() + shadow.offset - QPointF(pad, pad);
    painter->drawImage(at, shadowImage(i));
  }
  painter->setWorldTransform(world.inverted() * motion * world);
  painter->drawPixmap(origin, source);
  painter->restore();
}

}  // namespace crandle::ui
