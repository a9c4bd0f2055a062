/*
 * Draws a level as a capsule with a mark and text, or as bare text when the look is no chip.
 * setLevel is the one place that fills `look_`, and measuring and painting both read from it, so
 * they agree as long as they use the same sums. A paint goes from paintEvent through `cache_` to
 * draw, which calls paintMark for chips; draw may be skipped when the cache already holds the same
 * key.
 */
#include "Tarvik/screens/items/level_badge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/symbols.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::FontSpec;

QFont badgeFont(const BadgeLook& look) {
  return crandle::ui::qFont(look.chip ? Fonts::button12.weighted(FontSpec::Weight::semibold)
                                      : Fonts::captionText);
}

}  // namespace

LevelBadge::LevelBadge(Level level, bool changed, QWidget* parent, bool unwatched)
    : QWidget(parent) {
  // With a fixed policy the layout gives the badge exactly its sizeHint, so a change of text or
  // mark must be announced through updateGeometry.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setLevel(level, changed, unwatched);
}

void LevelBadge::setLevel(Level level, bool changed, bool unwatched) {
  look_ = badgeLook(level, changed, unwatched);
  // The font is set before updateGeometry because sizeHint measures the text with font().
  setFont(badgeFont(look_));
  const QString text = QString::fromStdString(look_.text);
  const QString hint = QString::fromStdString(look_.hint);
  setAccessibleName(text);
  setAccessibleDescription(hint);
  setToolTip(hint);
  updateGeometry();
  update();
}

double LevelBadge::markWidth() const {
  switch (look_.mark) {
    case BadgeLook::Mark::checkmark:
      return BadgeLook::kCheckmarkSize;
    case BadgeLook::Mark::bars:
      // There is one gap fewer than there are bars: three bars 4 wide with gaps of 2 would take 3
      // * 4 + 2 * 2 = 16.
      return BadgeLook::kBarCount * BadgeLook::kBarWidth +
             (BadgeLook::kBarCount - 1) * BadgeLook::kBarGap;
    case BadgeLook::Mark::none:
      break;
  }
  return 0;
}

QSize LevelBadge::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double text = metrics.horizontalAdvance(QString::fromStdString(look_.text));
  if (!look_.chip) {
    return QSize(static_cast<int>(std::ceil(text)), static_cast<int>(std::ceil(metrics.height())));
  }
  // This is draw's `textLeft` plus the text and a right-hand padding. Change the two together, or
  // the text is cut off or sits off balance.
  const double width =
      2 * BadgeLook::kChipPadding + markWidth() + BadgeLook::kMarkGap + std::ceil(text);
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(BadgeLook::kChipHeight));
}

void LevelBadge::paintMark(QPainter& painter, double left) const {
  const QColor ink = crandle::ui::tokenColor(look_.ink, this);
  const double middle = height() / 2.0;
  if (look_.mark == BadgeLook::Mark::checkmark) {
    const double size = BadgeLook::kCheckmarkSize;
    crandle::ui::drawSymbol(painter, "checkmark", QRectF(left, middle - size / 2, size, size), ink,
                            true);
    return;
  }
  const QColor empty = crandle::ui::tokenColor(BadgeLook::emptyBar(), this);
  // All bars stand on one bottom line, placed so that the last bar is centred in the height; the
  // others differ only in how far they rise from it.
  const double bottom = middle + BadgeLook::barHeight(BadgeLook::kBarCount - 1) / 2;
  painter.setPen(Qt::NoPen);
  for (int bar = 0; bar < BadgeLook::kBarCount; ++bar) {
    const double high = BadgeLook::barHeight(bar);
    const double x = left + bar * (BadgeLook::kBarWidth + BadgeLook::kBarGap);
    // Bars fill from the left: with `filledBars` 2, those at index 0 and 1 get the ink and later
    // ones the empty tone.
    painter.setBrush(bar < look_.filledBars ? ink : empty);
    painter.drawRoundedRect(QRectF(x, bottom - high, BadgeLook::kBarWidth, high),
                            BadgeLook::kBarRadius, BadgeLook::kBarRadius);
  }
}

void LevelBadge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The same few badges repeat down a list: each look is drawn once for all badges.
  QString key = QString::fromStdString(look_.text) + '|' + QString::number(look_.chip) + '|' +
                QString::number(look_.filledBars) + '|' + QString::number(int(look_.mark));
  // Colours enter the key as resolved for this widget, not as tones, so a switch of theme gives a
  // new key instead of the old picture. Anything more that draw takes from `look_` must be added
  // to the key; the hint is absent because it is not painted.
  for (const crandle::ui::TwoTone& tone :
       {look_.ink, look_.fill, look_.border, BadgeLook::emptyBar()})
    key += '|' + crandle::ui::tokenColor(tone, this).name(QColor::HexArgb);
  cache_.paint(painter, *this, key, [this](QPainter& into) { draw(into); });
}

void LevelBadge::draw(QPainter& painter) const {
  painter.setRenderHint(QPainter::Antialiasing);
  const QString text = QString::fromStdString(look_.text);
  const QColor ink = crandle::ui::tokenColor(look_.ink, this);
  if (!look_.chip) {
    painter.setPen(ink);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return;
  }
  const QRectF box(0, (height() - BadgeLook::kChipHeight) / 2, width(), BadgeLook::kChipHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(crandle::ui::tokenColor(look_.fill, this));
  painter.drawPath(crandle::ui::capsulePath(box));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(crandle::ui::tokenColor(look_.border, this), 1));
  painter.drawPath(crandle::ui::capsulePath(crandle::ui::strokeInside(box)));
  paintMark(painter, BadgeLook::kChipPadding);
  const double textLeft = BadgeLook::kChipPadding + markWidth() + BadgeLook::kMarkGap;
  // The pen is set again here because paintMark leaves none after drawing bars, and the text would
  // not show.
  painter.setPen(ink);
  painter.drawText(QRectF(textLeft, box.top(), width() - textLeft, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

}  // namespace tarvik::screens
