#ifndef TARVIK_TARVIK_SCREENS_ITEMS_DRAWN_APP_ICON_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_DRAWN_APP_ICON_H_

// The application's one icon, drawn in code: its window's, and the images an install puts in
// the hicolor icon theme (tarvik-icon-files draws them). A rounded tile in the accent's
// gradient with the tray glyph in white. Painting may run on any thread once the application
// is made; the icons are for the main thread only.

#include <QIcon>
#include <QPainter>
#include <QRectF>

#include "CrandleUI/logic/tokens.h"
#include "CrandleUI/paint_tokens.h"

namespace tarvik::screens {

// Paints the icon into `tile` in the look of `appearance`.
void paintDrawnAppIcon(QPainter& painter, const QRectF& tile, const crandle::ui::Accent& accent,
                       crandle::ui::AppearanceMatch appearance);

// The icon in the light look at 64, 128 and 256 pixels.
QIcon drawnAppIcon(const crandle::ui::Accent& accent);

// The same icon, drawn on a thread of its own from now on: its first use (a picture, its sizes
// or whether it is null) waits for the drawing, so the caller goes on meanwhile.
QIcon drawnAppIconAhead(const crandle::ui::Accent& accent);

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_DRAWN_APP_ICON_H_
