/*
 * Paints one symbol in the middle of a fixed-size widget that lets mouse events through to what
 * lies under it. The public constructors both go through the private one, with or without an ink.
 * Without one the accent is looked up at each paint, so no colour is stored that could go stale.
 */
#include "Tarvik/screens/items/symbol_mark.h"

#include <QPainter>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace tarvik::screens {

SymbolMark::SymbolMark(std::string symbol, const crandle::ui::TwoTone& ink, double size, QSize box,
                       QWidget* parent)
    : SymbolMark(std::move(symbol), std::optional(ink), size, box, parent) {}

SymbolMark::SymbolMark(std::string symbol, double size, QSize box, QWidget* parent)
    : SymbolMark(std::move(symbol), std::nullopt, size, box, parent) {}

SymbolMark::SymbolMark(std::string symbol, std::optional<crandle::ui::TwoTone> ink, double size,
                       QSize box, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), ink_(std::move(ink)), size_(size) {
  setFixedSize(box);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

crandle::ui::TwoTone SymbolMark::ink() const {
  return ink_.value_or(crandle::ui::UiEnv::accent(this).ink);
}

void SymbolMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A symbol of 13 in a 16 by 16 box starts at (1.5, 1.5): `size_` is a double, so the half is
  // kept.
  const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  crandle::ui::drawSymbol(painter, symbol_, box, crandle::ui::tokenColor(ink(), this));
}

}  // namespace tarvik::screens
