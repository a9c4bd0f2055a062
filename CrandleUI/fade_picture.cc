/*
 * Grabs a picture of the target, lays it over the target's place and repaints it as the opacity
 * tween runs. The constructor calls frame() once, and that call either takes a frame ticket or,
 * with nothing to animate, finishes straight away. At the end the picture removes itself, after
 * bringing the target back if it was fading in.
 */
#include "CrandleUI/fade_picture.h"

#include <QMouseEvent>
#include <QPainter>

#include "CrandleUI/ui_env.h"

namespace crandle::ui {

FadePicture* FadePicture::fadeIn(QWidget* target, const Animation& animation, bool takesClicks,
                                 std::function<void()> shown) {
  return new FadePicture(target, true, animation, takesClicks, std::move(shown));
}

FadePicture* FadePicture::fadeOut(QWidget* target, const Animation& animation, bool takesClicks) {
  return new FadePicture(target, false, animation, takesClicks, {});
}

FadePicture::FadePicture(QWidget* target, bool in, const Animation& animation, bool takesClicks,
                         std::function<void()> shown)
    : QWidget(target->parentWidget()),
      target_(target),
      in_(in),
      shown_(std::move(shown)),
      clock_(UiEnv::clock(target)),
      opacity_(in ? 0 : 1) {
  // A widget shown (not yet painted on screen) draws itself and its children whole.
  target->show();
  picture_ = target->grab();
  // Must follow the grab, which needs the target shown.
  if (in) target->hide();
  setAttribute(Qt::WA_TransparentForMouseEvents, !takesClicks);
  setGeometry(target->geometry());
  opacity_.moveTo(in ? 1 : 0, animation, clock_->now());
  show();
  raise();
  frame();
}

double FadePicture::opacity() const { return opacity_.value(clock_->now()); }

void FadePicture::frame() {
  update();
  if (opacity_.moving(clock_->now())) {
    if (!frames_) frames_ = clock_->everyFrame([this] { frame(); });
    return;
  }
  frames_.reset();
  // The target may have been deleted during the fade; then neither it nor the callback is touched.
  if (in_ && target_) {
    target_->show();
    target_->raise();
    if (shown_) shown_();
  }
  hide();
  // Deletion waits for the event loop because frame() may be running inside the clock's callback
  // or this object's constructor.
  deleteLater();
}

void FadePicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(std::clamp(opacity(), 0.0, 1.0));
  painter.drawPixmap(0, 0, picture_);
}

// Accepting the event keeps Qt from passing it on to the parent.
void FadePicture::mousePressEvent(QMouseEvent* event) { event->accept(); }
void FadePicture::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

}  // namespace crandle::ui
