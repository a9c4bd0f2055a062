/*
 * Styles a vertical scroll bar through a style sheet whose handle colour is looked up for the
 * owner widget.
 */
#include "CrandleUI/scroll_indicator.h"

#include <QScrollBar>

#include "CrandleUI/paint_tokens.h"

namespace crandle::ui {

void styleScrollIndicator(QScrollBar* bar, const QWidget* owner) {
  // HexArgb writes the alpha too (#AARRGGBB); the plain name() would drop it and make a
  // translucent ink opaque.
  const QString ink = tokenColor(Ink::tertiary(), owner).name(QColor::HexArgb);
  bar->setStyleSheet(
      "QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
      "QScrollBar::handle:vertical { background: " +
      ink +
      "; border-radius: 3px; min-height: 28px; }"
      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}

}  // namespace crandle::ui
