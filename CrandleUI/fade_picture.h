#ifndef TARVIK_CRANDLEUI_FADE_PICTURE_H_
#define TARVIK_CRANDLEUI_FADE_PICTURE_H_

// Fades a widget in or out under an animation on the environment's clock by painting a
// picture of it, in its place, at a changing opacity: the widget's own graphics effects (a
// button's press motion) stay free, as Qt cannot draw one effect inside another. Fading in,
// the widget shows once the picture is done; fading out, the caller takes the widget away at
// once and the picture goes when done. A picture that takes clicks stops them from reaching
// what lies under it. Main thread only.

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"

namespace crandle::ui {

class FadePicture final : public QWidget {
  Q_OBJECT

 public:
  // `target` must have a parent; it is hidden until the fade ends, then shown, then `shown`
  // runs.
  static FadePicture* fadeIn(QWidget* target, const Animation& animation, bool takesClicks,
                             std::function<void()> shown = {});
  // Call before taking `target` away.
  static FadePicture* fadeOut(QWidget* target, const Animation& animation, bool takesClicks);

  double opacity() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  FadePicture(QWidget* target, bool in, const Animation& animation, bool takesClicks,
              std::function<void()> shown);
  void frame();

  QPointer<QWidget> target_;
  bool in_;
  std::function<void()> shown_;
  QPixmap picture_;
  std::shared_ptr<Clock> clock_;
  Tween opacity_;
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_FADE_PICTURE_H_
