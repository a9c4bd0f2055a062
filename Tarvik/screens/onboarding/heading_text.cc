#include "Tarvik/screens/onboarding/heading_text.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "Tarvik/screens/items/layout_pieces.h"

namespace tarvik::screens {

crandle::ui::PlainText* headingText(const std::string& words, const crandle::ui::FontSpec& font,
                                    const crandle::ui::TwoTone& ink) {
  crandle::ui::PlainText* text = wrappedText(words, font, ink);
  // PlainText has no meta-object of its own, so no factory can tell it from any other QWidget:
  // its interface is registered with the text itself (the cache drops it with the widget).
  QAccessible::registerAccessibleInterface(new QAccessibleWidget(text, QAccessible::Heading));
  return text;
}

}  // namespace tarvik::screens
