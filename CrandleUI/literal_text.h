#ifndef TARVIK_CRANDLEUI_LITERAL_TEXT_H_
#define TARVIK_CRANDLEUI_LITERAL_TEXT_H_

#include <QString>

namespace crandle::ui {

// `text` as a Qt button or menu item shows it: an "&" would otherwise mark a shortcut key and
// vanish.
inline QString literalMnemonic(const QString& text) {
  QString doubled = text;
  return doubled.replace('&', "&&");
}

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LITERAL_TEXT_H_
