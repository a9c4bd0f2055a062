#include "Tarvik/screens/items/symbol_mark.h"

#include <QPainter>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"

namespace tarvik::screens {

SymbolMark::SymbolMark(std::string symbol, const crandle::ui::TwoTone& ink, double size, QSize box,
                       QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), ink_(ink), size_(size) {
  setFixedSize(box);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolMark::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box((width() - size_) / 2, (height() - size_) / 2, size_, size_);
  crandle::ui::drawSymbol(painter, symbol_, box, crandle::ui::tokenColor(ink_, this));
}

}  // namespace tarvik::screens
