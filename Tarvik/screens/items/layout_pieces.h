#ifndef TARVIK_TARVIK_SCREENS_ITEMS_LAYOUT_PIECES_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_LAYOUT_PIECES_H_

// Small makers the screens share: a wrapping plain text of the type scale, a card of radius 14
// around a layout, and a plain pill button whose title shows "&" as it is.

#include <QLayout>
#include <QScrollArea>
#include <string>

#include "CrandleUI/card.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"

namespace tarvik::screens {

// `words` in `font` and `ink`, wrapped onto at most `lines` lines (0: as many as it needs).
crandle::ui::PlainText* wrappedText(const std::string& words, const crandle::ui::FontSpec& font,
                                    const crandle::ui::TwoTone& ink, int lines = 0);

// A card of radius 14 with `content` inside, `padding` in from its edges.
crandle::ui::Card* cardAround(QLayout* content, int padding);

// A card of `radius` that fills `host` edge to edge: `host` gets a layout of no margins that
// holds only the card. The caller gives the card its own layout.
crandle::ui::Card* fillingCard(QWidget* host, double radius);

// A frameless vertical scroll view with no scroll bars that paints no background of its own,
// so what lies under it (a card, the window) shows through; `content` scrolls in it. The
// keyboard scrolls it too (crandle::ui::ScrollKeys).
QScrollArea* clearScroll(QWidget* content);

// A busy bar of `sentence` with neither progress nor stop button, at most `width` wide and
// centred both ways in a widget that takes all the room it is given. (The bar asks for no
// width of its own, so it is given its share of the line here.)
QWidget* centredBusyBar(const std::string& sentence, int width);

// A pill button, neither prominent nor large.
crandle::ui::PillButton* plainButton(const std::string& title);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_LAYOUT_PIECES_H_
