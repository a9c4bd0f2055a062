/*
 * Starts the fade-out of the old look before it runs the change, which still runs when the widget
 * is null, not visible or without a parent.
 */
#include "Tarvik/screens/items/snappy_change.h"

#include "CrandleUI/fade_picture.h"
#include "CrandleUI/logic/motion.h"
#include "CrandleUI/ui_env.h"

namespace tarvik::screens {

void changeUnderSnappy(QWidget* shown, const std::function<void()>& change) {
  if (shown != nullptr && shown->isVisible() && shown->parentWidget() != nullptr) {
    crandle::ui::FadePicture::fadeOut(
        shown, crandle::ui::Motion::snappyFor(crandle::ui::UiEnv::reduceMotion(shown)), false);
  }
  change();
}

}  // namespace tarvik::screens
