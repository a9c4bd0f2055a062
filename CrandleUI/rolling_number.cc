/*
 * Paints a number and animates the change from one text to the next. setValue keeps the outgoing
 * text and starts a tween from 0 to 1; frame then repaints on each clock tick until the tween
 * rests. paintEvent reads the tween's progress and draws the old and new texts in two passes,
 * which share the right edge so that digits of equal place line up.
 */
#include "CrandleUI/rolling_number.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {

// digits_ is built from the member font_, as the parameter has been moved from; font_ must stay
// declared before it.
RollingNumber::RollingNumber(double value, QString text, QFont font, QWidget* parent)
    : QWidget(parent),
      value_(value),
      text_(std::move(text)),
      font_(std::move(font)),
      digits_(font_),
      clock_(UiEnv::clock(parent)) {
  installGlassAccessibility();
  setAccessibleName(text_);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RollingNumber::setValue(double value, QString text) {
  if (text != text_) setAccessibleName(text);
  // An equal value leaves the tween alone, so a roll under way goes on, now towards the new text.
  if (value == value_) {
    text_ = std::move(text);
    updateGeometry();
    update();
    return;
  }
  // Compared before value_ is overwritten, since the direction needs both values.
  rising_ = value > value_;
  value_ = value;
  old_ = std::exchange(text_, std::move(text));
  // Starts again from 0 even in mid-roll: the text that was coming in becomes the old one, at its
  // resting place.
  roll_ = Tween(0);
  const bool reduce = UiEnv::reduceMotion(this);
  fades_ = motion_ && reduce;
  roll_.moveTo(1,
               motion_ ? std::optional<Animation>(motion_(reduce))
                       : Motion::animation(MotionSpec::count, reduce),
               clock_->now());
  updateGeometry();
  frame();
}

void RollingNumber::setColor(const TwoTone& color) {
  color_ = color;
  update();
}

bool RollingNumber::isRolling() const { return roll_.moving(clock_->now()); }

void RollingNumber::frame() {
  update();
  if (!isRolling()) {
    frames_.reset();
    return;
  }
  // One ticket serves the whole roll; a setValue in mid-roll keeps the one it has.
  if (!frames_) frames_ = clock_->everyFrame([this] { frame(); });
}

QSize RollingNumber::sizeHint() const {
  return QSize(int(std::ceil(digits_.width(text_))), int(std::ceil(QFontMetricsF(font_).height())));
}

void RollingNumber::paintText(QPainter& painter, const QString& text, const QString& other,
                              double progress, bool entering) const {
  const double height = this->height();
  const double direction = rising_ ? 1 : -1;  // rising: in from below, out at the top
  // Both passes start at the new text's width, so an old text that is longer can reach past the
  // left edge, where it is clipped.
  double right = digits_.width(text_);
  for (qsizetype fromRight = 0; fromRight < text.size(); ++fromRight) {
    const QChar character = text[text.size() - 1 - fromRight];
    const double left = right - digits_.advance(character);
    const bool same = fromRight < other.size() && other[other.size() - 1 - fromRight] == character;
    right = left;
    // The entering pass draws the matching characters, so the leaving pass skips them; otherwise
    // they would be painted twice.
    if (same && !entering) continue;
    double shift = 0, opacity = 1;
    if (!same) {
      if (!fades_)
        shift = entering ? (1 - progress) * direction * height : -progress * direction * height;
      opacity = entering ? progress : 1 - progress;
    }
    if (opacity <= 0) continue;
    painter.setOpacity(opacity);
    painter.drawText(QRectF(left, shift, digits_.advance(character), height), Qt::AlignCenter,
                     QString(character));
  }
}

void RollingNumber::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setClipRect(rect());
  painter.setFont(font_);
  painter.setPen(tokenColor(color_, this));
  const double progress = std::clamp(roll_.value(clock_->now()), 0.0, 1.0);
  if (progress < 1) paintText(painter, old_, text_, progress, false);
  // At rest the text is compared with itself, so each character matches and is drawn unshifted at
  // full opacity.
  paintText(painter, text_, progress < 1 ? old_ : text_, progress, true);
}

}  // namespace crandle::ui
