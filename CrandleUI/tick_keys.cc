/*
 * Turns a key press into a tick list action, refusing command modifiers before it looks at the
 * key.
 */
#include "CrandleUI/tick_keys.h"

namespace crandle::ui {

std::optional<TickKey> tickKeyOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers held = event.modifiers();
  if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  switch (event.key()) {
    case Qt::Key_Return:
      return TickKey::open;
    case Qt::Key_Enter:
      // Qt marks the keypad's Enter with KeypadModifier; a Key_Enter without it is left alone.
      if (held & Qt::KeypadModifier) return TickKey::open;
      return std::nullopt;
    case Qt::Key_Space:
      return TickKey::tick;
    case Qt::Key_Down:
      return TickKey::down;
    case Qt::Key_Up:
      return TickKey::up;
    default:
      return std::nullopt;
  }
}

}  // namespace crandle::ui
