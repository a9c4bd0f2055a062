/*
 * Draws three small widgets from the kit's colour tokens. EmptyState lets a box layout place its
 * labels and button around a fixed spacer, then paints glow, tile and symbol by hand where the
 * layout put that spacer, so its geometry methods are meaningful once the layout has run. Its
 * label colours are checked again at each paint, which is how they follow the appearance. KeyCap
 * measures and paints its text with one font, and HUDBlur fills itself with a gradient.
 */
#include "CrandleUI/empty_state.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr double kTileRadius = 16;
constexpr double kSymbolSize = 26;
constexpr double kGlowWidth = 160;
constexpr double kGlowHeight = 120;
constexpr double kKeyRadius = 5;
constexpr int kKeyMinimum = 20;
constexpr int kKeyPadding = 5;

// Gives the label the heading role and reports its text as the accessible name; the other text
// kinds go to the base class.
class EmptyStateHeadingAccessible final : public QAccessibleWidget {
 public:
  explicit EmptyStateHeadingAccessible(QLabel* label)
      : QAccessibleWidget(label, QAccessible::Heading) {}
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return static_cast<const QLabel*>(widget())->text();
    return QAccessibleWidget::text(kind);
  }
};

// Qt calls this with a class name and an object. The match relies on HeadingLabel having its own
// meta-object (Q_OBJECT), and a null result lets Qt go on to its other factories.
QAccessibleInterface* headingAccessible(const QString& key, QObject* object) {
  if (key == QLatin1String("crandle::ui::HeadingLabel"))
    if (auto* heading = qobject_cast<HeadingLabel*>(object))
      return new EmptyStateHeadingAccessible(heading);
  return nullptr;
}

QLabel* plainLabel(QLabel* label, const FontSpec& font, const TwoTone& ink, QWidget* owner) {
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setFont(qFont(font));
  // The colour follows the appearance at paint time: the owner repaints with the subtree.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, tokenColor(ink, owner));
  label->setPalette(palette);
  return label;
}

void recolour(QLabel* label, const TwoTone& ink, const QWidget* owner) {
  const QColor colour = tokenColor(ink, owner);
  // This runs inside the owner's paint event, and setting a palette asks for another repaint, so
  // an unchanged colour must leave the label alone or painting would keep triggering itself.
  if (label->palette().color(QPalette::WindowText) == colour) return;
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

// EmptyState

EmptyState::EmptyState(std::string symbol, const QString& title, const QString& line,
                       std::optional<Action> action, bool prominent, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)) {
  // The static initialiser runs once per process, so later instances skip the registration.
  static const bool installed = [] {
    QAccessible::installFactory(headingAccessible);
    return true;
  }();
  (void)installed;
  heading_ = plainLabel(new HeadingLabel(title, this), Fonts::headline15, Ink::primary(), this);
  line_ = plainLabel(new QLabel(line, this), Fonts::body13, Ink::secondary(), this);
  // As wide as its text up to 340, then wrapped; an empty line takes no room.
  const int natural =
      static_cast<int>(std::ceil(QFontMetricsF(line_->font()).horizontalAdvance(line)));
  // Text 120.3 px wide gives 121 and, with one spare pixel, a 122 px label on one line; text 400
  // px wide is held to 340 and wraps, with its height taken from heightForWidth().
  const int lineWidth = std::min(kLineWidth, natural + 1);
  if (line.isEmpty())
    line_->hide();
  else
    line_->setFixedSize(lineWidth, line_->heightForWidth(lineWidth));

  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  stack->setSpacing(0);
  // This stretch and the one at the end share the spare height equally, which keeps the content
  // centred.
  stack->addStretch();
  // Reserves the room that paintEvent() draws in. The layout owns the spacer; block_ is kept to
  // read its geometry.
  block_ = new QSpacerItem(0, kBlockHeight, QSizePolicy::Minimum, QSizePolicy::Fixed);
  stack->addItem(block_);
  stack->addSpacing(static_cast<int>(Space::s));
  stack->addWidget(heading_);
  stack->addSpacing(static_cast<int>(Space::xs));
  stack->addWidget(line_, 0, Qt::AlignHCenter);
  if (action) {
    button_ = new PillButton(action->title, prominent, false, this);
    connect(button_, &QAbstractButton::clicked, this, [run = std::move(action->run)] { run(); });
    stack->addSpacing(static_cast<int>(Space::l));
    stack->addWidget(button_, 0, Qt::AlignHCenter);
  }
  stack->addStretch();
}

// The top comes from the layout, the sides from the widget: at a width of 400 the block runs from
// x 24 to 376.
QRectF EmptyState::blockRect() const {
  const QRect block = block_->geometry();
  return QRectF(kPadding, block.top(), width() - 2 * kPadding, kBlockHeight);
}

// Centred in the block, the 58 px tile leaves 19 px above and below; at a width of 400 it spans x
// 171 to 229.
QRectF EmptyState::tileRect() const {
  const QPointF centre = blockRect().center();
  return QRectF(centre.x() - kTile / 2, centre.y() - kTile / 2, kTile, kTile);
}

// Shares the tile's centre and reaches 12 px past the 96 px block at the top and bottom.
QRectF EmptyState::glowRect() const {
  const QPointF centre = blockRect().center();
  return QRectF(centre.x() - kGlowWidth / 2, centre.y() - kGlowHeight / 2, kGlowWidth, kGlowHeight);
}

void EmptyState::paintEvent(QPaintEvent*) {
  recolour(heading_, Ink::primary(), this);
  recolour(line_, Ink::secondary(), this);
  const AppearanceMatch match = UiEnv::appearance(this);
  const Accent accent = UiEnv::accent(this);
  const QColor top = qColor(accent.top.resolve(match));
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);

  const QRectF glow = glowRect();
  // The colour holds 0.3 out to 2 px from the centre and fades to nothing at 70 px, so halfway, at
  // 36 px, it is 0.15.
  QRadialGradient halo(glow.center(), 70, glow.center(), 2);
  halo.setColorAt(0, faded(top, 0.3));
  halo.setColorAt(1, faded(top, 0));
  paintInBands(painter, glow.toAlignedRect(), [&] { painter.fillRect(glow, halo); });

  const QRectF tile = tileRect();
  const QPainterPath shape = roundedPath(tile, kTileRadius);
  const double blur = 8;
  const int pad = static_cast<int>(std::ceil(blur)) + 1;
  // With a blur of 8 the pad is 9, so the image starts 9 px left of the tile's corner and 7 px
  // above it: 9 up, then 2 down for the shadow's drop. It must come before the tile, which covers
  // its middle.
  painter.drawImage(tile.toAlignedRect().topLeft() + QPointF(0, 2) - QPointF(pad, pad),
                    blurredShape(shape, faded(top, 0.35), blur));
  paintInBands(painter, tile.toAlignedRect().adjusted(-1, -1, 1, 1), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentGradient(accent, match, tile));
    painter.drawPath(shape);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 77), 1));
    painter.drawPath(roundedPath(strokeInside(tile), kTileRadius - 0.5));
  });
  // Half the symbol's size, taken both ways from the tile's centre, gives its 26 px square.
  const QPointF half(kSymbolSize / 2, kSymbolSize / 2);
  drawSymbol(painter, symbol_, QRectF(tile.center() - half, tile.center() + half),
             tokenColor(Ink::onAccent(), this), true);
}

// KeyCap

KeyCap::KeyCap(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
  // sizeHint() and paintEvent() both read font(), so the measured and the drawn text agree.
  setFont(qFont(Fonts::label));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The text is painted by hand, so assistive technologies need it set as a name.
  setAccessibleName(text);
}

// Text 7.2 px wide rounds up to 8 and makes 18 with its padding, so the minimum of 20 applies;
// text 30 px wide gives 40.
QSize KeyCap::sizeHint() const {
  const int wide = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)));
  return QSize(std::max(kKeyMinimum, wide + 2 * kKeyPadding), kKeyMinimum);
}

void KeyCap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF cap(rect());
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Surface::control(), this));
  painter.drawPath(roundedPath(cap, kKeyRadius));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(tokenColor(Surface::controlStroke(), this), 1));
  painter.drawPath(roundedPath(strokeInside(cap), kKeyRadius - 0.5));
  painter.setPen(Qt::NoPen);
  painter.setBrush(tokenColor(Surface::controlStroke(), this));
  // A darker lip along the bottom edge: on a 40 × 20 cap it runs from x 3 to 37 and from y 18.5 to
  // 20.
  painter.drawPath(roundedPath(QRectF(3, cap.height() - 1.5, cap.width() - 6, 1.5), kKeyRadius));
  painter.setPen(tokenColor(Ink::secondary(), this));
  painter.setFont(font());
  painter.drawText(cap.adjusted(kKeyPadding, 0, -kKeyPadding, 0),
                   Qt::AlignCenter | Qt::TextSingleLine, text_);
}

// HUDBlur

HUDBlur::HUDBlur(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

// The fill has to cover the whole widget, because WA_OpaquePaintEvent tells Qt not to clear the
// background first.
void HUDBlur::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QLinearGradient wash(0, 0, 0, height());
  wash.setColorAt(0, tokenColor(Surface::windowTop(), this));
  wash.setColorAt(1, tokenColor(Surface::windowBottom(), this));
  painter.fillRect(rect(), wash);
}

}  // namespace crandle::ui
