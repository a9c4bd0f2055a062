/*
 * Chooses by key first: Escape then depends only on the text, Down only on whether there is a
 * list.
 */
#include "CrandleUI/logic/field_rules.h"

namespace crandle::ui {

FindKeyAction findKeyAction(FindKey key, bool textEmpty, bool hasList) {
  if (key == FindKey::escape)
    return textEmpty ? FindKeyAction::handToList : FindKeyAction::clearText;
  return hasList ? FindKeyAction::handToList : FindKeyAction::passOn;
}

}  // namespace crandle::ui
