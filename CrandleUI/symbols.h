#ifndef TARVIK_CRANDLEUI_SYMBOLS_H_
#define TARVIK_CRANDLEUI_SYMBOLS_H_

// The kit's own small set of symbols, drawn as painter paths in a square box: "checkmark",
// "checkmark.circle.fill", "chevron.right", "key.fill", "minus", "xmark",
// "xmark.circle.fill", "magnifyingglass", "ellipsis", "exclamationmark.triangle.fill",
// "doc.on.doc" and "arrow.uturn.backward". An unknown name draws nothing.
// The cards and choosers add "lock.fill", "folder", "chevron.up.chevron.down", "plus" and
// "doc"; the item pieces and the reasons "exclamationmark.triangle", "exclamationmark.octagon",
// "info.circle", "checkmark.circle" and "questionmark.circle"; the main window's areas "bird",
// "viewfinder", "power", "person.badge.key", "lock" and "list.bullet.rectangle"; the scan
// screen "bolt", "internaldrive", "folder.badge.questionmark", "doc" and
// "doc.text.magnifyingglass"; the menu-bar panel "arrow.down.circle"; the status screen's
// notification line "bell.slash"; the access screen "keyboard", "rectangle.dashed.badge.record",
// "accessibility", "questionmark.app.dashed" and "terminal".

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <string_view>

class QPainter;

namespace crandle::ui {

bool hasSymbol(std::string_view name);
// Draws the symbol centred in `box` (its shorter side) in `color`; `bold` thickens strokes.
void drawSymbol(QPainter& painter, std::string_view name, const QRectF& box, const QColor& color,
                bool bold = false);
// The symbol in bold as a 32-pixel icon (a 24-pixel symbol with a 4-pixel margin).
QIcon symbolIcon(std::string_view name, const QColor& color);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SYMBOLS_H_
