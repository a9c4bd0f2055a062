/*
 * Paints a small square tile with either an app's icon or a tinted symbol. The icon is asked for
 * on each paint and wins when it is not null; otherwise fill and ink are resolved for the current
 * look and the drawing comes from the cache.
 */
#include "Tarvik/screens/scan/symbol_tile.h"

#include <QPainter>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace tarvik::screens {

using crandle::ui::Surface;

SymbolTile::SymbolTile(std::string symbol, int side, double glyph,
                       std::optional<crandle::ui::TwoTone> ink, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), glyph_(glyph), ink_(std::move(ink)) {
  setFixedSize(side, side);
  setAccessibleName({});
  // Lets clicks fall through to the widget beneath the tile.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolTile::showApp(const std::shared_ptr<SharedModel>& model,
                         std::optional<rimvale::ItemPath> app) {
  icon_.show(model, std::move(app));
  update();
}

void SymbolTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (const QImage icon = icon_.image(); !icon.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), icon);
    return;
  }
  const QColor fill = crandle::ui::tokenColor(Surface::control(), this);
  const QColor ink =
      crandle::ui::tokenColor(ink_ ? *ink_ : crandle::ui::UiEnv::accent(this).ink, this);
  // Tiles repeat down a list: drawn once per look, then copied.
  const QString key = fill.name(QColor::HexArgb) + ink.name(QColor::HexArgb);
  cache_.paint(painter, *this, key, [&](QPainter& into) {
    into.setRenderHint(QPainter::Antialiasing);
    into.setPen(Qt::NoPen);
    into.setBrush(fill);
    into.drawPath(crandle::ui::roundedPath(QRectF(rect()), kRadius));
    // Centres the glyph: a side of 32 with a glyph of 16 starts at 16 - 8 = 8 on both axes.
    const QRectF box(width() / 2.0 - glyph_ / 2, height() / 2.0 - glyph_ / 2, glyph_, glyph_);
    crandle::ui::drawSymbol(into, symbol_, box, ink, true);
  });
}

}  // namespace tarvik::screens
