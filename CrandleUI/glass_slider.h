#ifndef TARVIK_CRANDLEUI_GLASS_SLIDER_H_
#define TARVIK_CRANDLEUI_GLASS_SLIDER_H_

// The slider of the kit's glass controls. It draws only with the design tokens, in the
// environment's accent and appearance (UiEnv). Main thread only.

#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "CrandleUI/logic/slider_track.h"

namespace crandle::ui {

// A 20 px high track with a 16 px knob over a range with a step. Drags and the arrow keys set
// snapped and clamped values; an unusable range, step or width shows the knob at the start
// and ignores input.
class GlassSlider final : public QWidget {
  Q_OBJECT

 public:
  GlassSlider(const QString& title, SliderTrack track, double value, QWidget* parent = nullptr);

  double value() const { return value_; }
  void setValue(double value);
  // The caller formats the value's text; shown at the right when `shows`.
  void setValueText(const QString& text, bool shows);
  const QString& valueText() const { return valueText_; }
  void onChange(std::function<void(double)> action) { onChange_ = std::move(action); }
  // Input as the arrow keys give it (one step down or up) and as a value entered outright,
  // snapped and clamped; each reports a change to `onChange` and does nothing on an unusable
  // slider.
  void step(int direction);
  void enter(double candidate);
  const SliderTrack& track() const { return track_; }
  // The track's rectangle and the knob's.
  QRectF trackRect() const;
  QRectF knobRect() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void take(std::optional<double> value);

  SliderTrack track_;
  double value_;
  QString valueText_;
  bool showsValue_ = false;
  std::function<void(double)> onChange_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_SLIDER_H_
