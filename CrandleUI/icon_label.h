#ifndef TARVIK_CRANDLEUI_ICON_LABEL_H_
#define TARVIK_CRANDLEUI_ICON_LABEL_H_

// A label as the kit's label styles build it: its icon (a symbol 14 px square, at the top of
// the first line) before its title (plain text that wraps), 6 px apart. A style decides how
// the two look; the kit's one style, DangerIconLabelStyle, leaves the title as it is and draws
// the icon in Ink.danger. Main thread only.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "CrandleUI/logic/tokens.h"

namespace crandle::ui {

// What a label shows.
struct IconLabelConfiguration {
  QString title;
  std::string icon;  // a symbol name
};

class IconLabel final : public QWidget {
 public:
  // The icon in `iconInk`, or in the title's own colour without one.
  IconLabel(const IconLabelConfiguration& configuration, std::optional<TwoTone> iconInk,
            QWidget* parent = nullptr);

  QLabel* title() const { return title_; }
  QWidget* icon() const { return icon_; }

 private:
  QLabel* title_;
  QWidget* icon_;
};

// The title unchanged; the icon's colour set to Ink.danger.
struct DangerIconLabelStyle {
  IconLabel* makeBody(const IconLabelConfiguration& configuration, QWidget* parent = nullptr) const;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_ICON_LABEL_H_
