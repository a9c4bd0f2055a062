/*
 * Lays out, measures and refills one reusable log cell. `lineWidthIn()` and `heightFor()` repeat
 * the layout's arithmetic so that a list can size a row without showing it; they must change
 * together with the margins set in the constructor. `fill()` swaps in an entry and its click
 * action, and the paint and mouse handlers work from what it stored.
 */
#include "Tarvik/screens/log/log_row.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/screens/items/qt_text.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

constexpr int kLogRowSide = 16;
constexpr int kLogRowPad = 9;
constexpr int kLogRowGap = 12;
constexpr int kLogLineLines = 2;

// How far the date sits below the row's top so that its baseline meets the line's first one.
int dateDrop() {
  const double line = QFontMetricsF(crandle::ui::qFont(Fonts::body13)).ascent();
  const double date = QFontMetricsF(crandle::ui::qFont(Fonts::captionText)).ascent();
  // Ascents of 12.4 and 10.1 would give 2.3, rounded to 2. A date font with the taller ascent
  // gives 0, never a negative margin.
  return std::max(0, static_cast<int>(std::lround(line - date)));
}

}  // namespace

LogRow::LogRow(QWidget* parent)
    : RecycledCell(kKind),
      date_(new crandle::ui::PlainText({}, Fonts::captionText, Ink::tertiary(), 1)),
      line_(new crandle::ui::PlainText({}, Fonts::body13, Ink::primary(), kLogLineLines)) {
  setParent(parent);
  auto* row = new QHBoxLayout(this);
  // The extra 1 at the top is the hairline's; it is kept in the first row too, so all rows share
  // one height formula.
  row->setContentsMargins(kLogRowSide, 1 + kLogRowPad, kLogRowSide, kLogRowPad);
  row->setSpacing(kLogRowGap);
  date_->setFixedWidth(kDateWidth);
  auto* dateColumn = new QVBoxLayout;
  dateColumn->setContentsMargins(0, dateDrop(), 0, 0);
  dateColumn->addWidget(date_);
  dateColumn->addStretch(1);
  row->addLayout(dateColumn);
  auto* lineColumn = new QVBoxLayout;
  lineColumn->setContentsMargins(0, 0, 0, 0);
  lineColumn->addWidget(line_);
  lineColumn->addStretch(1);
  row->addLayout(lineColumn, 1);
}

int LogRow::lineWidthIn(int rowWidth) {
  // A row 600 wide leaves 600 - 32 - 170 - 12 = 386; a very narrow one still gets 1.
  return std::max(1, rowWidth - 2 * kLogRowSide - kDateWidth - kLogRowGap);
}

int LogRow::heightFor(int lineHeight) const {
  return 1 + 2 * kLogRowPad + std::max(lineHeight, dateDrop() + date_->sizeHint().height());
}

void LogRow::fill(const std::string& id, const LogRowLook& look, std::size_t index,
                  std::function<void()> open) {
  // Set before the id is compared, since the same entry can gain or lose its action between fills.
  open_ = std::move(open);
  if (open_) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  // The id alone decides whether the texts are set, so an entry's look must stay the same under
  // its id.
  if (id_ != id) {
    id_ = id;
    date_->setText(qText(look.date));
    line_->setText(qText(look.line));
    setAccessibleName(qText(look.date + ", " + look.line));
  }
  if (divider_ != (index > 0)) {
    divider_ = index > 0;
    update();
  }
}

void LogRow::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the row does not open it, so dragging off the row cancels the click.
  if (open_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    // The action may refill this cell: it runs on a copy.
    const std::function<void()> open = open_;
    open();
    return;
  }
  crandle::ui::RecycledCell::mouseReleaseEvent(event);
}

void LogRow::paintEvent(QPaintEvent*) {
  if (!divider_) return;
  QPainter(this).fillRect(QRect(0, 0, width(), 1),
                          crandle::ui::tokenColor(crandle::ui::Surface::hairline(), this));
}

}  // namespace tarvik::screens
