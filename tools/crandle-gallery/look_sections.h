#ifndef TARVIK_TOOLS_CRANDLE_GALLERY_LOOK_SECTIONS_H_
#define TARVIK_TOOLS_CRANDLE_GALLERY_LOOK_SECTIONS_H_

// The gallery's cards of the kit's look pieces and fields, each piece in its states.

class QWidget;

namespace crandle::ui::gallery {

// Glass progress at several fractions, the busy bar's two forms and its Stop button.
QWidget* progressPieces();
// Tick boxes on, off, mixed and disabled, the toggle form, the danger button and key caps.
QWidget* tickPieces();
// Plain, secret and monospaced glass fields, a find field and the status glyph's marks.
QWidget* fieldPieces();
// The HUD stand-in and the nothing-matches empty state with its button.
QWidget* emptyPieces();

}  // namespace crandle::ui::gallery

#endif  // TARVIK_TOOLS_CRANDLE_GALLERY_LOOK_SECTIONS_H_
