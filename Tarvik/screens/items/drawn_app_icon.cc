#include "Tarvik/screens/items/drawn_app_icon.h"

#include <QImage>
#include <QPixmap>
#include <future>
#include <memory>
#include <vector>

#include "CrandleUI/deferred_icon.h"
#include "Tarvik/screens/menu_bar/tray_glyph.h"

namespace tarvik::screens {

namespace {

// The tile's corner radius and the glyph's inset, as parts of its side.
constexpr double kCorner = 0.225;
constexpr double kInset = 16.0 / 72.0;
constexpr int kSides[] = {64, 128, 256};

// The icon's pictures at each of kSides; on any thread once the application is made.
std::vector<QImage> drawnImages(const crandle::ui::Accent& accent) {
  std::vector<QImage> images;
  for (const int side : kSides) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintDrawnAppIcon(painter, QRectF(0, 0, side, side), accent,
                      crandle::ui::AppearanceMatch::light);
    painter.end();
    images.push_back(std::move(image));
  }
  return images;
}

QIcon iconOf(std::vector<QImage> images) {
  QIcon icon;
  for (QImage& image : images) icon.addPixmap(QPixmap::fromImage(std::move(image)));
  return icon;
}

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

QIcon drawnAppIcon(const crandle::ui::Accent& accent) { return iconOf(drawnImages(accent)); }

QIcon drawnAppIconAhead(const crandle::ui::Accent& accent) {
  // Shared by the icon's copies; the last one to go waits for a drawing never used.
  auto drawing = std::make_shared<std::future<std::vector<QImage>>>(
      std::async(std::launch::async, [accent] { return drawnImages(accent); }));
  return crandle::ui::deferredIcon([drawing] { return iconOf(drawing->get()); });
}

}  // namespace tarvik::screens
