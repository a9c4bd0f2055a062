/*
 * Draws a capsule-shaped button whose width grows with its title and optional symbols. The setters
 * store a symbol and ask for a new layout and paint; sizeHint and drawFace add up the same parts,
 * so the two must change together. Each paint passes the glow to the motion's effect, lets the
 * cache draw the face under a key of what the face shows, and lays the focus ring on top. Presses,
 * releases and enabled changes go through follow, which hands the button to the motion and
 * repaints.
 */
#include "CrandleUI/pill_button.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <utility>
#include <vector>

#include "CrandleUI/glass_paint.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {

PillButton::PillButton(const QString& text, bool prominent, bool large, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent), large_(large), motion_(this) {
  setText(text);
  setFont(qFont(large ? Fonts::title13 : Fonts::button12.weighted(FontSpec::Weight::semibold)));
  setAttribute(Qt::WA_Hover);
  connect(this, &QAbstractButton::pressed, this, [this] { follow(true); });
  connect(this, &QAbstractButton::released, this, [this] { follow(true); });
  follow(false);
}

QSize PillButton::padding() const { return large_ ? QSize(20, 9) : QSize(14, 6); }

namespace {
// A pill's symbol: a square as high as the font's pixel size, then a gap before the title.
constexpr double kPillSymbolGap = 5;
// Points become pixels at 96 to the inch, so 9.75 points give 13. The font must carry a point
// size: QFont reports -1 for one set in pixels.
double fontPixels(const QFont& font) { return font.pointSizeF() * 96.0 / 72.0; }
// Zero without a symbol, which lets callers add it untested; drawFace also reads zero as "no
// leading symbol".
double pillSymbolWidth(const QFont& font, const std::string& symbol) {
  return symbol.empty() ? 0 : fontPixels(font) + kPillSymbolGap;
}
}  // namespace

void PillButton::setSymbol(std::string symbol) {
  symbol_ = std::move(symbol);
  updateGeometry();
  update();
}

// A large pill with a title 60 wide, a 13 pixel symbol and a trailing symbol of size 10 asks for
// 60 + 18 + 14 + 40 = 132.
QSize PillButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double trailing = trailing_ ? kSymbolGap + trailing_->size : 0;
  return ceilSize(metrics.horizontalAdvance(text()) + pillSymbolWidth(font(), symbol_) + trailing +
                      2 * padding().width(),
                  metrics.height() + 2 * padding().height());
}

void PillButton::setTrailingSymbol(std::string symbol, double size) {
  trailing_ = TrailingSymbol{std::move(symbol), size};
  updateGeometry();
  update();
}

// QAbstractButton asks this before it takes a press, so the corners outside the curve do nothing.
bool PillButton::hitButton(const QPoint& position) const {
  return capsulePath(QRectF(rect())).contains(position);
}

void PillButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) follow(false);
}

// The repaint is needed besides the motion, because the fill of a plain pill depends on isDown.
void PillButton::follow(bool animated) {
  motion_.followPress(*this, animated);
  update();
}

void PillButton::paintEvent(QPaintEvent*) {
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  std::vector<ShapeShadow> glow;
  if (prominent_ && isEnabled()) {
    glow.push_back({capsulePath(QRectF(rect())), faded(qColor(accent.top.resolve(match)), 0.35), 8,
                    QPointF(0, 2)});
  }
  // Sent even when empty, so a pill that has been disabled no longer asks for its glow.
  motion_.effect()->requestShadows(std::move(glow));
  // A pill is painted again with the view around it: its face is drawn once per look.
  QString key = QString::number(int(match)) + '|' + QString::fromStdString(accent.name) + '|' +
                QString::number(prominent_) + QString::number(isDown()) + '|' +
                QString::fromStdString(symbol_) + '|' + text();
  // Whatever drawFace reads must reach the cache through this key or the widget handed to it, or a
  // stale face could be shown.
  if (trailing_)
    key += '|' + QString::fromStdString(trailing_->symbol) + '@' + QString::number(trailing_->size);
  QPainter painter(this);
  cache_.paint(painter, *this, key, [&](QPainter& into) { drawFace(into, match, accent); });
  // Drawn outside the cache, which keeps focus out of the key.
  ring_.paint(painter, QRectF(rect()));
}

void PillButton::drawFace(QPainter& painter, AppearanceMatch match, const Accent& accent) const {
  const QRectF box(rect());
  const QPainterPath capsule = capsulePath(box);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  if (prominent_)
    painter.setBrush(accentGradient(accent, match, box));
  else
    painter.setBrush(tokenColor(isDown() ? Surface::controlPressed() : Surface::control(), this));
  painter.drawPath(capsule);
  strokeCapsule(
      painter, box,
      prominent_ ? QBrush(white(0.28)) : QBrush(tokenColor(Surface::controlStroke(), this)));
  const QColor ink = tokenColor(prominent_ ? Ink::onAccent() : Ink::primary(), this);
  // The capsule was filled with no pen, but text is drawn with the pen, so it has to be set again
  // here.
  painter.setPen(ink);
  painter.setFont(font());
  const double leading = pillSymbolWidth(font(), symbol_);
  const double trailing = trailing_ ? kSymbolGap + trailing_->size : 0;
  // Narrower than its title, the pill cuts the title in its middle, so both ends still read.
  const QFontMetricsF metrics(font());
  const QString title = metrics.elidedText(
      text(), Qt::ElideMiddle, box.width() - 2 * padding().width() - leading - trailing);
  if (leading == 0 && !trailing_) {
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, title);
    return;
  }
  // The symbols and the title between them, centred together.
  const double textWidth = metrics.horizontalAdvance(title);
  // In a box 160 wide, parts of 18, 60 and 14 make 92, so the row starts at 80 - 46 = 34 and the
  // trailing symbol ends at 126.
  const double left = box.center().x() - (leading + textWidth + trailing) / 2;
  if (leading > 0) {
    const double side = fontPixels(font());
    drawSymbol(painter, symbol_, QRectF(left, box.center().y() - side / 2, side, side), ink, true);
  }
  // The extra pixel of width leaves room for rounding in the measured text.
  painter.drawText(QRectF(left + leading, box.top(), textWidth + 1, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  if (trailing_) {
    const double size = trailing_->size;
    drawSymbol(
        painter, trailing_->symbol,
        QRectF(left + leading + textWidth + kSymbolGap, box.center().y() - size / 2, size, size),
        ink, true);
  }
}

}  // namespace crandle::ui
