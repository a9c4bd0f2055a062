#include "Tarvik/screens/items/drawn_app_icon.h"

#include <QPixmap>

#include "Tarvik/screens/menu_bar/tray_glyph.h"

namespace tarvik::screens {

namespace {

// The tile's corner radius and the glyph's inset, as parts of its side.
constexpr double kCorner = 0.225;
constexpr double kInset = 16.0 / 72.0;

}  // namespace

void paintDrawnAppIcon(QPainter& painter, const QRectF& tile, const crandle::ui::Accent& accent,
                       crandle::ui::AppearanceMatch appearance) {
  const double side = std::min(tile.width(), tile.height());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(crandle::ui::roundedPath(tile, side * kCorner),
                   crandle::ui::accentGradient(accent, appearance, tile));
  const double inset = side * kInset;
  paintTrayGlyph(painter, tile.adjusted(inset, inset, -inset, -inset), Qt::white);
}

QIcon drawnAppIcon(const crandle::ui::Accent& accent) {
  QIcon icon;
  for (const int side : {64, 128, 256}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintDrawnAppIcon(painter, QRectF(0, 0, side, side), accent,
                      crandle::ui::AppearanceMatch::light);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace tarvik::screens
