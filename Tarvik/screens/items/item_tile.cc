/*
 * Paints the square of one startup entry, as its app's icon or as a drawn face. Setting an entry
 * works out both the face and the app; each paint then picks between them, so an icon that arrives
 * later takes over at the next repaint. The drawn face goes through a paint cache under a key made
 * of its looks.
 */
#include "Tarvik/screens/items/item_tile.h"

#include <QPainter>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"

namespace tarvik::screens {

ItemTile::ItemTile(const StartupEntry& entry, double size, QWidget* parent)
    : QWidget(parent), size_(size) {
  // The widget needs whole pixels, so 31.6 becomes 32, while painting goes on using the unrounded
  // size.
  const int side = static_cast<int>(std::lround(size));
  setFixedSize(side, side);
  setFocusPolicy(Qt::NoFocus);
  setEntry(entry);
}

void ItemTile::setEntry(const StartupEntry& entry) {
  look_ = tileLook(entry.verdict.level, entry.item.name(), size_);
  app_ = tileApp(entry);
  // Until showIcons gives a model there is nothing to ask; the app is kept in `app_` and passed on
  // then.
  if (auto model = model_.lock()) icon_.show(model, app_);
  update();
}

void ItemTile::showIcons(const std::shared_ptr<SharedModel>& model) {
  model_ = model;
  icon_.show(model, app_);
  update();
}

void ItemTile::paintEvent(QPaintEvent*) {
  // Asking here also starts a new look at the icon file when the last one is old enough.
  if (const QImage icon = icon_.image(); !icon.isNull()) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, size_, size_), icon);
    return;
  }
  const QColor fill = crandle::ui::tokenColor(crandle::ui::Surface::control(), this);
  const QColor stroke = crandle::ui::tokenColor(crandle::ui::Surface::controlStroke(), this);
  const QColor ink = crandle::ui::tokenColor(look_.ink, this);
  // A list shows the same few tiles again and again: each is drawn once for all tiles.
  const QString key = QString::number(int(look_.centre)) + '|' +
                      QString::fromStdString(look_.initial) + '|' + QString::number(size_) + '|' +
                      QString::number(look_.cornerRadius) + '|' + QString::number(look_.glyphSize) +
                      '|' + fill.name(QColor::HexArgb) + stroke.name(QColor::HexArgb) +
                      ink.name(QColor::HexArgb);
  QPainter painter(this);
  // The key must hold whatever draw() uses, or a tile could get the picture of one that looks
  // different. The resolved colours are part of it, so a change of appearance leads to another
  // picture.
  cache_.paint(painter, *this, key, [&](QPainter& into) { draw(into, fill, stroke, ink); });
}

void ItemTile::draw(QPainter& painter, const QColor& fill, const QColor& stroke,
                    const QColor& ink) const {
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(0, 0, size_, size_);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawPath(crandle::ui::roundedPath(box, look_.cornerRadius));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(stroke, 1));
  painter.drawPath(crandle::ui::roundedPath(crandle::ui::strokeInside(box), look_.cornerRadius));

  if (look_.centre != TileLook::Centre::initial) {
    const double glyph = look_.glyphSize;
    // Centres the glyph: 16 in a tile of 32 leaves 8 on each side.
    const QRectF glyphBox((size_ - glyph) / 2, (size_ - glyph) / 2, glyph, glyph);
    crandle::ui::drawSymbol(painter, tileSymbol(look_.centre), glyphBox, ink, true);
    return;
  }
  crandle::ui::FontSpec font{look_.glyphSize, crandle::ui::FontSpec::Weight::semibold, true};
  painter.setFont(crandle::ui::qFont(font));
  painter.setPen(ink);
  painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromStdString(look_.initial));
}

}  // namespace tarvik::screens
