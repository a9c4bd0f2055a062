#ifndef TARVIK_CRANDLEUI_GLASS_PROGRESS_H_
#define TARVIK_CRANDLEUI_GLASS_PROGRESS_H_

// The determinate progress bar of the family look: a capsule track in the control colour with
// an accent capsule fill that grows from the leading edge with the fraction done, under a
// soft accent glow. The fill is never narrower than the bar is high. A new value moves the
// fill with Motion::fillFor (no motion under Reduce Motion). To assistive technologies it is
// a progress bar named by its title (never drawn) with the value f of 1. Main thread only.

#include <QString>
#include <QWidget>
#include <memory>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

class MotionEffect;

class GlassProgress final : public QWidget {
  Q_OBJECT

 public:
  GlassProgress(const QString& title, double value, double height, QWidget* parent = nullptr);

  const QString& title() const { return title_; }
  // The value handed in, and the fraction shown for it (0 … 1; 0 for a value not a number).
  double value() const { return value_; }
  double fraction() const;
  void setValue(double value);

  // The fill's width as drawn now, and whether it is still moving.
  double fillWidth() const;
  bool moving() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
  double value_;
  double height_;
  Tween shown_;  // the fraction the fill is drawn at
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTicket> frames_;
  MotionEffect* glow_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_GLASS_PROGRESS_H_
