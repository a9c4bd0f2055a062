#ifndef TARVIK_CRANDLEUI_MOTION_EFFECT_H_
#define TARVIK_CRANDLEUI_MOTION_EFFECT_H_

// The one effect behind the kit's scale, offset and opacity motions (press, hover, bump,
// arrival, growth) and its soft shadows: it draws a widget at an opacity, scaled about a
// pivot and moved by an offset, over blurred shadows of given shapes. It changes what is
// drawn, never the layout, and may draw past the widget's edges as shadows do.

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <vector>

namespace crandle::ui {

// A shadow of a shape in the widget's coordinates: its colour, blur radius and offset.
struct ShapeShadow {
  QPainterPath shape;
  QColor color;
  double blur = 0;
  QPointF offset;

  bool operator==(const ShapeShadow& other) const {
    return shape == other.shape && color == other.color && blur == other.blur &&
           offset == other.offset;
  }
};

class MotionEffect final : public QGraphicsEffect {
 public:
  explicit MotionEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) { setEnabled(false); }

  void setOpacity(double opacity);
  void setScale(double scale);
  // In the widget's coordinates; the centre where none is set.
  void setPivot(std::optional<QPointF> pivot);
  void setOffset(QPointF offset);
  void setShadows(std::vector<ShapeShadow> shadows);
  // The same from inside a paint event: the change waits for the event loop, since changing
  // an effect's bounds while it draws breaks the drawing.
  void requestShadows(std::vector<ShapeShadow> shadows);

  double opacity() const { return opacity_; }
  double scale() const { return scale_; }
  QPointF offset() const { return offset_; }
  const std::vector<ShapeShadow>& shadows() const { return shadows_; }

  QRectF boundingRectFor(const QRectF& rect) const override;

 protected:
  void draw(QPainter* painter) override;

 private:
  // Enables the effect only while it changes what is drawn, and redraws.
  void follow();
  QPointF pivotIn(const QRectF& bounds) const;
  const QImage& shadowImage(std::size_t index);

  double opacity_ = 1;
  double scale_ = 1;
  std::optional<QPointF> pivot_;
  QPointF offset_;
  std::vector<ShapeShadow> shadows_;
  std::vector<QImage> shadowImages_;  // each shadow drawn and blurred, at its padding
};

// The shape's alpha blurred by about `blur` pixels (three box passes), in `color`, on an
// image padded by the blur on each side. The images are kept for the next calls while calls
// keep coming (KeptDrawing, on the live clock).
QImage blurredShape(const QPainterPath& shape, const QColor& color, double blur);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_MOTION_EFFECT_H_
