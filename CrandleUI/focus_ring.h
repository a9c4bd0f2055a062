#ifndef CRANDLEUI_FOCUS_RING_H_
#define CRANDLEUI_FOCUS_RING_H_

#include <QColor>
#include <QObject>
#include <QPainter>
#include <QRectF>
#include <QWidget>

namespace crandle::ui {

// The keyboard focus look of the kit's own-painted controls, which no platform style draws for
// them: a 2 px capsule (or rounded) border inside the control's edge in the accent's top colour
// at 70%, with a 1.5 px band of the window's colour inside it, so it also reads on an accent
// fill. It shows while the control holds focus that came from the keyboard (Tab, Backtab or a
// shortcut) or once a key is pressed on it (a Tab in a window with no other stop), so a click
// leaves no ring behind; focus that leaves and returns with the window or a popup keeps the
// look it had. Main thread only.
class FocusRing final : public QObject {
 public:
  // Follows the focus of `control`, which owns the ring and repaints as it comes and goes.
  explicit FocusRing(QWidget* control);

  bool shown() const;
  // Strokes the ring inside `capsule` of the control while it shows.
  void paint(QPainter& painter, const QRectF& capsule) const;
  // The same inside a rectangle with corners of `radius`.
  void paint(QPainter& painter, const QRectF& rect, double radius) const;
  // The look of a text link, which has no room for a ring: a line of the ring's colour and
  // width along the foot of `text`.
  void paintUnderline(QPainter& painter, const QRectF& text) const;

  static constexpr double kWidth = 2;
  static constexpr double kGap = 1.5;
  static constexpr double kOpacity = 0.7;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The accent's top colour at 70%.
  QColor color() const;

  QWidget* control_;
  bool keyboard_ = false;
};

}  // namespace crandle::ui

#endif  // CRANDLEUI_FOCUS_RING_H_
