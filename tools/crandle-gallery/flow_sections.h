#ifndef TARVIK_TOOLS_CRANDLE_GALLERY_FLOW_SECTIONS_H_
#define TARVIK_TOOLS_CRANDLE_GALLERY_FLOW_SECTIONS_H_

// The gallery's cards of the kit's flow shell, each piece live: clicks and keys work.

class QWidget;

namespace crandle::ui::gallery {

// The area sidebar (a selected tile, a half-done area, one without a measure, a count that a
// button bumps) beside the action bar in its two forms.
QWidget* shellPieces();
// The done card with a skipped panel; Put Back and Done restart its count.
QWidget* donePieces();
// Buttons that ask a counted question in place or in a sheet, and one that leaves an undo note.
QWidget* questionPieces();
// A selectable list of ticks under the bulk bar: arrows, Space, Ctrl+A and the bar's buttons.
QWidget* listPieces();

}  // namespace crandle::ui::gallery

#endif  // TARVIK_TOOLS_CRANDLE_GALLERY_FLOW_SECTIONS_H_
