#ifndef TARVIK_TARVIK_SCREENS_ITEMS_TEXT_FADE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_TEXT_FADE_H_

// Cross-fades a text whose content changes: a picture of the text as it was (the text alone,
// without any background) fades out over it while the new text fades in, on the environment's
// clock. The fade lives beside the text, in its parent, and ends by itself; a text that
// changes again mid-fade starts a new fade from its new old look. Main thread only.

#include <QGraphicsOpacityEffect>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/motion.h"

namespace tarvik::screens {

class TextFade final : public QWidget {
  Q_OBJECT

 public:
  // Call with the old text still shown; `apply` sets the new one. A text that is not shown,
  // or no animation, changes at once.
  static void change(QWidget* text, const std::optional<crandle::ui::Animation>& animation,
                     const std::function<void()>& apply);

  ~TextFade() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TextFade(QWidget* text, const crandle::ui::Animation& animation);
  double progress() const;
  void frame();

  QPointer<QWidget> text_;
  QPixmap picture_;
  QPointer<QGraphicsOpacityEffect> effect_;
  std::shared_ptr<crandle::ui::Clock> clock_;
  crandle::ui::Tween fade_;
  std::unique_ptr<crandle::ui::ClockTicket> frames_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_TEXT_FADE_H_
