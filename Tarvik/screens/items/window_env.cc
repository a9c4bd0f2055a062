/*
 * Hands a window the model's accent, a matching palette tint and a set of system calls that starts
 * as the kit's live one with two entries replaced. The replaced calls hold the model weakly, so a
 * window that keeps them does not keep the model alive.
 */
#include "Tarvik/screens/items/window_env.h"

#include <QPalette>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/areas/shared_model.h"

namespace tarvik::screens {

void writeWindowEnv(QWidget* window, const std::shared_ptr<SharedModel>& model) {
  const crandle::ui::Accent& accent = model->context->accent();
  crandle::ui::UiEnv::setAccent(window, accent);
  crandle::ui::UiEnv::setMacCalls(window, modelMacCalls(model));
  const QColor tint = crandle::ui::tokenColor(accent.ink, window);
  // Changed on a copy of the window's palette, so the other colour roles keep their values.
  QPalette palette = window->palette();
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::Link})
    palette.setColor(role, tint);
  window->setPalette(palette);
}

crandle::ui::MacCalls modelMacCalls(const std::weak_ptr<SharedModel>& model) {
  crandle::ui::MacCalls calls = crandle::ui::MacCalls::live();
  calls.isLive = false;
  calls.open = [model](const QUrl& url) {
    const auto held = model.lock();
    // False once the model is gone, otherwise the result of the model's own call.
    return held && held->system.mac.open(url.toString().toStdString());
  };
  // The model's message says when the desktop has nothing to open.
  calls.openLoginItems = [model] {
    if (const auto held = model.lock()) held->openLoginItems();
    return true;
  };
  return calls;
}

}  // namespace tarvik::screens
