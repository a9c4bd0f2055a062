#ifndef TARVIK_TOOLS_CRANDLE_GALLERY_CARD_SECTIONS_H_
#define TARVIK_TOOLS_CRANDLE_GALLERY_CARD_SECTIONS_H_

// The gallery's cards of the kit's cards and choosers, each piece in its states.

class QWidget;

namespace crandle::ui::gallery {

// A drop surface that takes text files and refuses the rest.
QWidget* dropPieces();
// Suggestion cards ticked, busy and with an icon and an open button.
QWidget* suggestionPieces();
// Notice cards done, failed and locked, with a folder and actions.
QWidget* noticePieces();
// Menu chips, steppers plain and typed, a date field with and without time, colour wells.
QWidget* chooserPieces();

}  // namespace crandle::ui::gallery

#endif  // TARVIK_TOOLS_CRANDLE_GALLERY_CARD_SECTIONS_H_
