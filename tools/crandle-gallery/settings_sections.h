#ifndef TARVIK_TOOLS_CRANDLE_GALLERY_SETTINGS_SECTIONS_H_
#define TARVIK_TOOLS_CRANDLE_GALLERY_SETTINGS_SECTIONS_H_

// The gallery's cards of the window pieces and the settings window.

class QWidget;

namespace crandle::ui::gallery {

// An overflow tool row (narrow enough for its More menu) and row icon buttons.
QWidget* toolPieces();
// The menu-bar icon card and a card of rows and a switch.
QWidget* settingsCardPieces();
// The settings shell with the general and about tabs of a sample app.
QWidget* settingsShellPiece();

}  // namespace crandle::ui::gallery

#endif  // TARVIK_TOOLS_CRANDLE_GALLERY_SETTINGS_SECTIONS_H_
