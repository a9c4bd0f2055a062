/*
 * Fades a text's old picture out while an opacity effect on the text itself fades the new content
 * in. `change()` removes a running fade, builds the new one, applies the change and then draws the
 * first frame; `frame()` repeats on the clock until the tween stops. Both halves read the same
 * `progress()`: at 0.25 the text has opacity 0.25 and the picture 0.75.
 */
#include "Tarvik/screens/items/text_fade.h"

#include <QPainter>
#include <algorithm>

#include "CrandleUI/ui_env.h"

namespace tarvik::screens {

void TextFade::change(QWidget* text, const std::optional<crandle::ui::Animation>& animation,
                      const std::function<void()>& apply) {
  QWidget* parent = text->parentWidget();
  if (parent != nullptr) {
    // One fade per text: a running one gives way, taking its effect with it.
    for (TextFade* running : parent->findChildren<TextFade*>(QString(), Qt::FindDirectChildrenOnly))
      if (running->text_ == text) delete running;
  }
  if (!animation || parent == nullptr || !text->isVisible()) {
    apply();
    return;
  }
  // The constructor takes the picture, so it must run before `apply()` replaces the old text.
  auto* fade = new TextFade(text, *animation);
  apply();
  fade->frame();
}

TextFade::TextFade(QWidget* text, const crandle::ui::Animation& animation)
    : QWidget(text->parentWidget()),
      text_(text),
      clock_(crandle::ui::UiEnv::clock(text)),
      fade_(0) {
  const qreal ratio = text->devicePixelRatioF();
  picture_ = QPixmap(text->size() * ratio);
  picture_.setDevicePixelRatio(ratio);
  picture_.fill(Qt::transparent);
  // Without `DrawWindowBackground` the pixmap stays transparent around the glyphs. The effect is
  // installed only afterwards, or its zero opacity would spoil the picture.
  text->render(&picture_, QPoint(), QRegion(), QWidget::DrawChildren);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setGeometry(text->geometry());
  effect_ = new QGraphicsOpacityEffect(text);
  effect_->setOpacity(0);
  text->setGraphicsEffect(effect_);
  fade_.moveTo(1, animation, clock_->now());
  show();
  raise();
}

TextFade::~TextFade() {
  // Another effect may have replaced ours by now; only our own is removed, which also deletes it.
  if (text_ && effect_ && text_->graphicsEffect() == effect_) text_->setGraphicsEffect(nullptr);
}

double TextFade::progress() const { return std::clamp(fade_.value(clock_->now()), 0.0, 1.0); }

void TextFade::frame() {
  if (effect_) effect_->setOpacity(progress());
  update();
  if (fade_.moving(clock_->now())) {
    if (!frames_) frames_ = clock_->everyFrame([this] { frame(); });
    return;
  }
  frames_.reset();
  hide();
  // Deferred because `frame()` can be running inside this object's own clock callback.
  deleteLater();
  if (text_ && effect_ && text_->graphicsEffect() == effect_) text_->setGraphicsEffect(nullptr);
}

void TextFade::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(1 - progress());
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace tarvik::screens
