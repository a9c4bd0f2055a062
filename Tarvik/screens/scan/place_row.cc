/*
 * Shows one place of a scan and changes it in place as its state moves on. The constructor builds
 * every widget once, in the look of a waiting place; setState then shows, hides and refills them.
 * state_ links the two drawing paths: setState stores it before asking for a repaint, and
 * paintEvent reads it to decide whether the row is tinted. setCorners only tells paintEvent which
 * corners to round.
 */
#include "Tarvik/screens/scan/place_row.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/state_symbol.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/scan/scan_fonts.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::StateFace;

// A stopped place has no branch of its own and shares the waiting face; only the trailing text
// tells the two apart.
StateFace faceOf(const PlaceState& state) {
  if (std::holds_alternative<PlaceState::Working>(state.value)) return StateFace::working();
  if (std::holds_alternative<PlaceState::Checked>(state.value)) return StateFace::done();
  if (const auto* found = std::get_if<PlaceState::Found>(&state.value))
    return StateFace::found(static_cast<int>(found->files));
  // Never the tick of a place read in full.
  if (std::holds_alternative<PlaceState::Unread>(state.value)) return StateFace::off();
  return StateFace::waiting();
}

bool waiting(const PlaceState& state) {
  return std::holds_alternative<PlaceState::Waiting>(state.value);
}

// Plain digits, as the counted text beside it writes its own number.
QString plain(std::int64_t value) { return QString::number(value); }

}  // namespace

// The layouts set on this row take over the widgets made with its parent or with none.
PlaceRow::PlaceRow(const ScanArea& area, std::function<void()> review, QWidget* parent)
    : QWidget(parent),
      symbol_(new crandle::ui::StateSymbol(StateFace::waiting(), 30, 20, parent)),
      name_(new crandle::ui::PlainText(qText(Words::areaName(area)), Fonts::title13,
                                       Ink::secondary(), 0)),
      trailing_(new crandle::ui::PlainText(qText(Words::areaWaiting()), Fonts::body13,
                                           Ink::tertiary(), 1)),
      review_(new crandle::ui::PillButton(qText(Words::reviewPlace()), false, false, parent)) {
  setMinimumHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 0, 16, 0);
  row->setSpacing(16);
  row->addWidget(symbol_, 0, Qt::AlignVCenter);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  // With the stretch after the line, this keeps both texts centred when the row is higher than
  // they are.
  texts->addStretch(1);
  texts->addWidget(name_);
  // A place's sentence wraps onto every line it needs; a chosen folder's path keeps one line,
  // cut at its start so its own end shows, with the whole path in its tooltip.
  const bool folder = area.kind == ScanArea::Kind::folder;
  line_ = new crandle::ui::PlainText(qText(Words::areaLine(area)), Fonts::captionText,
                                     Ink::secondary(), folder ? 1 : 0);
  if (folder) line_->setCut(Qt::ElideLeft);
  texts->addWidget(line_);
  texts->addStretch(1);
  row->addLayout(texts, 1);
  row->addSpacing(12);
  count_ = new crandle::ui::RollingNumber(0, "0", crandle::ui::qFont(Fonts::inlineNumber), this);
  // Both counts start hidden and trailing_ starts as Waiting, which matches the first value of
  // state_, so the row is right before any setState.
  count_->hide();
  counted_ = new crandle::ui::RollingNumber(0, "", crandle::ui::qFont(kRounded13), this);
  counted_->setColor(Ink::secondary());
  counted_->hide();
  auto* tail = new QHBoxLayout;
  tail->setSpacing(6);
  tail->addWidget(count_, 0, Qt::AlignVCenter);
  tail->addWidget(counted_, 0, Qt::AlignVCenter);
  tail->addWidget(trailing_, 0, Qt::AlignVCenter);
  tail->addSpacing(6);
  tail->addWidget(review_, 0, Qt::AlignVCenter);
  row->addLayout(tail);
  review_->setAccessibleName(qText(reviewPlaceLabel(area)));
  review_->hide();
  // review is called without a test; an empty function would throw std::bad_function_call at the
  // click, so the caller must pass a real one.
  QObject::connect(review_, &QAbstractButton::clicked, this, [review] { review(); });
}

// Working shows count_ and counted_, Checked shows counted_ alone, and the other states show
// trailing_, so exactly one of counted_ and trailing_ is visible.
void PlaceRow::setState(const PlaceState& state, bool scanDone) {
  // Read before state_ is overwritten, for the repaint test at the end.
  const bool wasWorking = std::holds_alternative<PlaceState::Working>(state_.value);
  state_ = state;
  symbol_->setFace(faceOf(state));
  name_->setColor(waiting(state) ? Ink::secondary() : Ink::primary());
  const auto* working = std::get_if<PlaceState::Working>(&state.value);
  const auto* found = std::get_if<PlaceState::Found>(&state.value);
  count_->setVisible(working != nullptr);
  // A place can be found while others are still being read; its Review waits for the end of the
  // scan.
  review_->setVisible(found && scanDone);
  const auto* checked = std::get_if<PlaceState::Checked>(&state.value);
  const auto* unread = std::get_if<PlaceState::Unread>(&state.value);
  // The counted texts keep their digits in equal cells, so a count changes no width.
  counted_->setVisible(working || checked);
  trailing_->setVisible(!working && !checked);
  if (working) {
    // With 120 of 400 files read, count_ rolls to 120 while counted_ carries the wording for 400.
    count_->setValue(static_cast<double>(working->read), plain(working->read));
    counted_->setValue(static_cast<double>(working->of), qText(Words::areaOf(working->of)));
  } else if (checked) {
    counted_->setValue(static_cast<double>(checked->files),
                       qText(Words::areaChecked(checked->files)));
  } else if (found) {
    trailing_->setText(qText(Words::areaMatched(found->files)));
    // Each branch that uses trailing_ sets font and colour as well as text, or the heavier look of
    // a found place would stay on when the row changes to another state.
    trailing_->setFont(crandle::ui::qFont(Fonts::title13));
    trailing_->setColor(Ink::primary());
  } else if (unread) {
    trailing_->setText(
        qText(Words::areaUnread(unread->files, unread->folders, unread->unreadable)));
    trailing_->setFont(crandle::ui::qFont(Fonts::body13));
    trailing_->setColor(Ink::primary());
  } else if (waiting(state)) {
    trailing_->setText(qText(Words::areaWaiting()));
    trailing_->setFont(crandle::ui::qFont(Fonts::body13));
    trailing_->setColor(Ink::tertiary());
  } else {
    trailing_->setText(qText(Words::areaStopped()));
    trailing_->setFont(crandle::ui::qFont(Fonts::body13));
    trailing_->setColor(Ink::secondary());
  }
  // Only the tint depends on this, so a rise from 120 to 121 files repaints the child widgets but
  // not the row.
  if (wasWorking != (working != nullptr)) update();
}

void PlaceRow::setCorners(bool first, bool last) {
  first_ = first;
  last_ = last;
  update();
}

void PlaceRow::paintEvent(QPaintEvent*) {
  // The children draw themselves; the row adds a background only while its place is being read.
  if (!std::holds_alternative<PlaceState::Working>(state_.value)) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The card's corners clip the first and the last row.
  const double radius = kCardRadius;
  QPainterPath shape;
  // A side that is not at the card's edge is pushed out by the radius, so its rounding falls
  // outside the clip and the corners there look square. For a row 62 high, a middle one spans -24
  // to 86, the first 0 to 86, and an only row 0 to 62 with all four corners round.
  shape.addRoundedRect(QRectF(rect()).adjusted(0, first_ ? 0 : -radius, 0, last_ ? 0 : radius),
                       radius, radius);
  painter.setClipRect(rect());
  painter.fillPath(shape, crandle::ui::tokenColor(crandle::ui::Surface::control(), this));
}

}  // namespace tarvik::screens
