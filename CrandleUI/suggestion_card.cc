/*
 * Builds the whole card in its constructor from nested box layouts: a leading column, a column of
 * texts, and the open button at the end. Optional parts are made only when their argument is
 * present, and the members of the others stay null. Text and controls are child widgets, while the
 * background, the edge and the symbol are painted by the card itself, using the place the layout
 * gave to an empty spacer.
 */
#include "CrandleUI/suggestion_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleKit/text/formatting.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/logic/suggestion_card.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/tick_box.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

constexpr int kSuggestionSymbolWidth = 18;
constexpr int kSuggestionSymbolHeight = 16;
constexpr double kSuggestionSymbolSize = 13;
constexpr double kSuggestionChevronSize = 11;

QString cardQ(const std::string& text) { return QString::fromStdString(text); }
std::string cardStd(const QString& text) { return text.toStdString(); }

// The suggestionLeading part sits on the card's top edge, `top` further down.
QVBoxLayout* suggestionLeading(int top) {
  // Made without a parent: the addLayout call in the constructor hands the column to the row.
  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, top, 0, 0);
  column->setSpacing(0);
  return column;
}

}  // namespace

SuggestionCard::SuggestionCard(const QString& title, std::optional<std::int64_t> size,
                               const QString& reason, std::optional<QString> detail,
                               std::string symbol, std::optional<QString> busy,
                               std::optional<QString> openTitle, bool chevron,
                               std::optional<Tick> tick, std::function<void()> open,
                               QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)) {
  setAccessibleName(cardQ(suggestionLabel(cardStd(title), size, cardStd(reason))));
  auto* row = new QHBoxLayout(this);
  const int pad = static_cast<int>(Space::m);
  row->setContentsMargins(pad, pad, pad, pad);
  row->setSpacing(static_cast<int>(Space::m));

  if (tick) {
    QVBoxLayout* column = suggestionLeading(3);
    const QString name = cardQ(suggestionTickName(
        tick->label ? std::optional(cardStd(*tick->label)) : std::nullopt, cardStd(title)));
    // The tick was passed by value, so its action can be moved out; the name was read from it
    // beforehand.
    tickBox_ = new TickBox(name, tick->state, tick->enabled, std::move(tick->toggle), this);
    column->addWidget(tickBox_);
    column->addStretch();
    row->addLayout(column);
  } else {
    // Painted by the card, so assistive technologies never meet it.
    QVBoxLayout* column = suggestionLeading(2);
    // The layout owns this spacer. The pointer is kept only to read back where the layout put it,
    // which symbolRect does.
    symbolSlot_ = new QSpacerItem(kSuggestionSymbolWidth, kSuggestionSymbolHeight,
                                  QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addItem(symbolSlot_);
    column->addStretch();
    row->addLayout(column);
    // A box layout puts no spacing next to a column of spacers alone.
    row->addSpacing(static_cast<int>(Space::m));
  }

  auto* texts = new QVBoxLayout;
  texts->setSpacing(static_cast<int>(Space::xs));
  auto* head = new QHBoxLayout;
  head->setSpacing(6);
  title_ = new ClippedText(title, Fonts::headline15, Ink::primary(), ClippedText::kUnlimited, this);
  // The stretch of 1 gives the title all the spare width and so pushes the size to the trailing
  // end.
  head->addWidget(title_, 1, Qt::AlignBottom);
  // This tests presence, not value, so a size of 0 is still shown.
  if (size) {
    size_ = new RollingNumber(static_cast<double>(*size), cardQ(Formatting::bytes(*size)),
                              qFont(Fonts::statNumber), this);
    head->addWidget(size_, 0, Qt::AlignBottom);
  }
  texts->addLayout(head);
  reason_ =
      new ClippedText(reason, Fonts::captionText, Ink::secondary(), ClippedText::kUnlimited, this);
  texts->addWidget(reason_);
  // An empty detail counts as none, since it would otherwise take up a line. The busy text below
  // is tested only for presence.
  if (detail && !detail->isEmpty()) {
    detail_ = new ClippedText(*detail, Fonts::captionText, Ink::tertiary(), 1, this);
    texts->addWidget(detail_);
  }
  if (busy) {
    auto* line = new QHBoxLayout;
    line->setSpacing(static_cast<int>(Space::s));
    busyDot_ = new PulseDot(6, this);
    busy_ =
        new ClippedText(*busy, Fonts::captionText, Ink::tertiary(), ClippedText::kUnlimited, this);
    line->addWidget(busyDot_, 0, Qt::AlignVCenter);
    line->addWidget(busy_, 1, Qt::AlignVCenter);
    texts->addLayout(line);
  }
  row->addLayout(texts, 1);

  if (openTitle) {
    openButton_ = new PillButton(*openTitle, false, false, this);
    if (chevron) openButton_->setTrailingSymbol("chevron.right", kSuggestionChevronSize);
    openButton_->setAccessibleName(cardQ(suggestionOpenName(cardStd(*openTitle), cardStd(title))));
    // The action lives in the connection and goes with the button. An empty one is allowed, and a
    // click then does nothing.
    connect(openButton_, &QAbstractButton::clicked, this, [open = std::move(open)] {
      if (open) open();
    });
    row->addWidget(openButton_, 0, Qt::AlignTop);
  }
}

std::optional<QRectF> SuggestionCard::symbolRect() const {
  if (!symbolSlot_) return std::nullopt;
  // The geometry is set by the layout, so it means something only after the card has been laid
  // out.
  return QRectF(symbolSlot_->geometry());
}

void SuggestionCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  QPen edge(tokenColor(Surface::cardStroke(), this), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  edge.setMiterLimit(10);
  // The callback sets its pen and brush anew each time, so it does not depend on what an earlier
  // run left in the painter.
  paintInBands(painter, rect(), [&] {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tokenColor(Surface::card(), this));
    painter.drawPath(roundedPath(box, Radius::card));
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    // The edge's corner radius is half a pixel smaller than the fill's, to suit a 1 px line whose
    // middle runs half a pixel inside the box: 13.5 for a radius of 14.
    painter.drawPath(roundedPath(strokeInside(box), Radius::card - 0.5));
  });
  if (const std::optional<QRectF> slot = symbolRect()) {
    const QPointF centre = slot->center();
    // Centres the 13-point symbol in its 18 by 16 slot, leaving 2.5 free at either side and 1.5
    // above and below.
    const QPointF half(kSuggestionSymbolSize / 2, kSuggestionSymbolSize / 2);
    drawSymbol(painter, symbol_, QRectF(centre - half, centre + half),
               qColor(UiEnv::accent(this).ink.resolve(UiEnv::appearance(this))), true);
  }
}

}  // namespace crandle::ui
