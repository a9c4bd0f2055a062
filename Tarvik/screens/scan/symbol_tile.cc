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
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(crandle::ui::tokenColor(Surface::control(), this));
  painter.drawPath(crandle::ui::roundedPath(QRectF(rect()), kRadius));
  const crandle::ui::TwoTone ink = ink_ ? *ink_ : crandle::ui::UiEnv::accent(this).ink;
  const QRectF box(width() / 2.0 - glyph_ / 2, height() / 2.0 - glyph_ / 2, glyph_, glyph_);
  crandle::ui::drawSymbol(painter, symbol_, box, crandle::ui::tokenColor(ink, this), true);
}

}  // namespace tarvik::screens
