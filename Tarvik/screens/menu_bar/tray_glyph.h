#ifndef TARVIK_TARVIK_SCREENS_MENU_BAR_TRAY_GLYPH_H_
#define TARVIK_TARVIK_SCREENS_MENU_BAR_TRAY_GLYPH_H_

// The tray icon's glyph: the kept outline with its round hole, filled with the even-odd rule
// and clipped to the design rectangle, scaled to the width it is drawn at and centred
// vertically. Linux trays do not tint template images, so the icon is filled with the ink of
// the current appearance and made again when the appearance changes. Main thread only.

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace tarvik::screens {

// The pixel sizes the icon carries.
inline constexpr int kTrayGlyphSizes[] = {18, 22, 24, 36, 44};

// Draws the glyph into `rect` in `ink`. False, and nothing drawn, when the painter has no
// device to draw on.
bool paintTrayGlyph(QPainter& painter, const QRectF& rect, const QColor& ink);

// The glyph at every size of kTrayGlyphSizes in `ink`, square and transparent around it.
QIcon trayGlyphIcon(const QColor& ink);

// `mask` at every size of kTrayGlyphSizes with only its alpha kept, filled with `ink`: how a
// marked glyph, whose mark the kit draws in black, gets the ink of the appearance.
QIcon inkedIcon(const QIcon& mask, const QColor& ink);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_MENU_BAR_TRAY_GLYPH_H_
