/*
 * Shows a scan while it runs and its result afterwards, in the same widgets. show is the way in:
 * it first brings the rows in line with the model's areas, then derives the title, each row's
 * state, the lines under the title and the buttons from the progress and the report it is given.
 * Clicks and shortcuts go the other way, as calls on the model through weak pointers, and the view
 * changes only when show runs again.
 */
#include "Tarvik/screens/scan/rounds.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/card.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/view_motions.h"
#include "CrandleUI/window_shortcuts.h"
#include "Tarvik/model/areas/scan_model.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/text_fade.h"
#include "Tarvik/screens/logic/scan_screen.h"
#include "Tarvik/screens/scan/place_row.h"
#include "Tarvik/screens/scan/scan_fonts.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::PillButton;
using crandle::ui::PlainText;

// Taken from the row's constant, so the tint of the first and last row follows the card's own
// corners.
constexpr int kCardRadius = static_cast<int>(PlaceRow::kCardRadius);
// The place rows' hairlines start under the text, past the symbol.
constexpr int kHairlineInset = 74;

}  // namespace

// Leaves the card's layout empty; buildRows fills it once the areas are known.
Rounds::Rounds(std::shared_ptr<ScanModel> model, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      title_(new PlainText({}, Fonts::onboardingTitle, Ink::primary(), 0)),
      readCount_(new crandle::ui::RollingNumber(0, "", crandle::ui::qFont(kRounded13), this)),
      line_(new PlainText({}, Fonts::body13, Ink::secondary(), 0)),
      note_(new PlainText({}, Fonts::captionText, Ink::secondary(), 0)),
      secondNote_(new PlainText({}, Fonts::captionText, Ink::tertiary(), 0)),
      stop_(new PillButton(qText(crandle::Copy::Doing::stop()), false, false, this)),
      scanAgainQuiet_(new PillButton(qText(Words::scanAgain()), false, true, this)),
      scanAgainMain_(new PillButton(qText(Words::scanAgain()), true, true, this)),
      review_(new PillButton({}, true, true, this)),
      newScan_(new PillButton(qText(Words::newScan()), false, true, this)),
      card_(new crandle::ui::Card(kCardRadius, this)),
      foot_(new PlainText({}, Fonts::captionText, Ink::secondary(), 0, Qt::AlignHCenter)) {
  // The page scrolls where its places, as high as their texts wrap, outgrow the window.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  auto* centred = new QHBoxLayout(page);
  // As much room under the closing sentence as over the title, so scrolled to its end the page
  // keeps it clear of the focus ring drawn along the scroll's edge.
  centred->setContentsMargins(0, 24, 0, 24);
  auto* body = new QWidget;
  // The width limit sits on an inner widget, so the page can fill the scroll while the text column
  // stays narrow.
  body->setMaximumWidth(kMaximumWidth);
  centred->addWidget(body);
  outer->addWidget(clearScroll(page));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(24);

  auto* header = new QHBoxLayout;
  header->setSpacing(16);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(6);
  texts->addWidget(title_);
  auto* progress = new QHBoxLayout;
  progress->setSpacing(0);
  readCount_->setColor(Ink::secondary());
  // readCount_ and line_ share this place, and show makes exactly one of them visible.
  progress->addWidget(readCount_);
  progress->addWidget(line_, 1);
  texts->addLayout(progress);
  texts->addWidget(note_);
  texts->addWidget(secondNote_);
  header->addLayout(texts, 1);
  header->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  // All five sit in the row from the start; showButtons picks which are visible.
  for (PillButton* button : {stop_, newScan_, scanAgainQuiet_, scanAgainMain_, review_})
    buttons->addWidget(button, 0, Qt::AlignTop);
  header->addLayout(buttons);
  column->addLayout(header);

  auto* rows = new QVBoxLayout(card_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  column->addWidget(card_);
  column->addWidget(foot_);
  column->addStretch(1);

  const std::weak_ptr<ScanModel> weak = model_;
  const auto stop = [weak] {
    // scanStop may be null, so it is tested at each click.
    if (auto model = weak.lock(); model && model->scanStop) model->scanStop->stop();
  };
  const auto again = [weak] {
    if (auto model = weak.lock()) model->startScan(*model->lastPlan, false);
  };
  const auto review = [weak] {
    // nullopt names no single place, whereas a row's own Review passes its index.
    if (auto model = weak.lock()) model->reviewFindings(std::nullopt);
  };
  const auto close = [weak] {
    if (auto model = weak.lock()) model->closeScanReport();
  };
  connect(stop_, &QAbstractButton::clicked, this, stop);
  // Both buttons carry the same action and shortcut, as either may be the one on show; showButtons
  // never shows them together.
  for (PillButton* button : {scanAgainQuiet_, scanAgainMain_}) {
    connect(button, &QAbstractButton::clicked, this, again);
    crandle::ui::windowShortcuts(button, Qt::Key_R, Qt::ControlModifier, again);
  }
  connect(review_, &QAbstractButton::clicked, this, review);
  connect(newScan_, &QAbstractButton::clicked, this, close);
  crandle::ui::windowShortcuts(stop_, Qt::Key_Escape, Qt::NoModifier, stop);
  crandle::ui::windowShortcuts(review_, Qt::Key_Return, Qt::NoModifier, review);
}

// Rebuilds the rows only when the list of areas has changed, so the many calls during a scan keep
// the rows and let their counts roll on.
void Rounds::buildRows() {
  if (rowAreas_ == *model_->scanAreas) return;
  rowAreas_ = *model_->scanAreas;
  auto* column = static_cast<QVBoxLayout*>(card_->layout());
  // takeAt gives up the item but leaves its widget alone, so the two are disposed of separately.
  // The loop clears hairlines as well as rows.
  while (QLayoutItem* item = column->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Deletion waits for the event loop, and an old row must not show among the new ones until
      // then.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  // These pointers lead to rows that are about to be deleted.
  rows_.clear();
  const std::weak_ptr<ScanModel> weak = model_;
  for (std::size_t index = 0; index < rowAreas_.size(); ++index) {
    // Three places get two hairlines: one above each row but the first.
    if (index > 0) column->addWidget(new crandle::ui::Hairline(kHairlineInset));
    // The index is the place's position in scanAreas. It stays right because any change to that
    // list builds new rows.
    auto* row = new PlaceRow(
        rowAreas_[index],
        [weak, index] {
          if (auto model = weak.lock()) model->reviewFindings(index);
        },
        card_);
    // A single place is both first and last.
    row->setCorners(index == 0, index + 1 == rowAreas_.size());
    crandle::ui::arrive(row, static_cast<int>(index));
    rows_.push_back(row);
    column->addWidget(row);
  }
  foot_->setText(qText(Words::roundsFoot(static_cast<std::int64_t>(rowAreas_.size()))));
}

// Either pointer may be null. A report takes precedence over progress when both are given; with
// neither, both notes are hidden.
void Rounds::show(const ScanProgress* progress, const ScanReport* report) {
  // Must come first: the facts point at rowAreas_, and the loop uses one index for the areas and
  // the rows.
  buildRows();
  const RoundsFacts facts{.progress = progress, .report = report, .areas = &rowAreas_};
  showTitle(qText(roundsTitle(facts)));
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    const PlaceState state = placeState(facts, index);
    // Unchanged rows are skipped while the scan runs. With a report each row is set regardless,
    // since a place found earlier may have an equal state and still need its Review button, which
    // depends on the second argument.
    if (!(state == rows_[index]->state()) || report) rows_[index]->setState(state, report);
  }
  // Each label is hidden below if its text is still empty.
  QString first, second;
  bool rolling = false;
  if (report) {
    line_->setText(qText(Words::scanSummary(*report)));
    const ResultLines notes = resultLines(*report);
    first = qText(notes.secondary);
    second = qText(notes.tertiary);
  } else if (progress) {
    // gentle is a callable that may be unset, so it is tested before it is called.
    const ProgressLine shown =
        progressLine(*progress, model_->sources.gentle && model_->sources.gentle());
    rolling = shown.rolling;
    if (rolling) readCount_->setValue(shown.read, qText(shown.text));
    line_->setText(qText(shown.text));
    if (shown.gentleNote) second = qText(*shown.gentleNote);
  }
  readCount_->setVisible(rolling);
  line_->setVisible(!rolling);
  note_->setText(first);
  note_->setVisible(!first.isEmpty());
  secondNote_->setText(second);
  secondNote_->setVisible(!second.isEmpty());
  showButtons(roundsButtons(facts), report);
}

void Rounds::showTitle(const QString& title) {
  // show runs on each step of progress, and without this test the same title would fade again each
  // time.
  if (title == title_->text()) return;
  TextFade::change(title_,
                   crandle::ui::Motion::animation(crandle::MotionSpec::quick,
                                                  crandle::ui::UiEnv::reduceMotion(this)),
                   [this, &title] { title_->setText(title); });
}

// report may be null except with scanAgainAndReview, where its findings are counted for the label.
// A value other than the three tested here hides all five buttons.
void Rounds::showButtons(RoundsButtons buttons, const ScanReport* report) {
  const bool found = buttons == RoundsButtons::scanAgainAndReview;
  stop_->setVisible(buttons == RoundsButtons::stop);
  review_->setVisible(found);
  newScan_->setVisible(buttons == RoundsButtons::newScanAndScanAgain);
  // Scan Again leads (prominent) only when there is nothing to review.
  scanAgainQuiet_->setVisible(found);
  scanAgainMain_->setVisible(buttons == RoundsButtons::newScanAndScanAgain);
  if (found)
    review_->setText(qText(Words::review(static_cast<std::int64_t>(report->findings.size()))));
}

}  // namespace tarvik::screens
