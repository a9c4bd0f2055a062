/*
 * Builds the start choices as cards and turns a click, Return or a drop into a scan on the model.
 * refresh makes the cards from the model's offered folder and skips the work while that offer is
 * unchanged. Each card hands its kind to runChoice, which picks the plan, while drops go through
 * droppedPaths and start a folder scan directly.
 */
#include "Tarvik/screens/scan/start.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/window_shortcuts.h"
#include "Tarvik/model/areas/scan_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/scan/symbol_tile.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::PillButton;
using crandle::ui::PlainText;

Choice::Choice(const StartChoice& choice, std::function<void()> run, QWidget* parent)
    : QWidget(parent),
      choice_(choice),
      line_(new PlainText(qText(choice.line), Fonts::body13, Ink::secondary(), 0)),
      button_(new PillButton(qText(choice.title), choice.prominent, choice.prominent, this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new crandle::ui::Card(14, this);
  outer->addWidget(card);
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(12);
  row->addWidget(new SymbolTile(choice.symbol, 32, 16, std::nullopt), 0, Qt::AlignVCenter);
  row->addWidget(line_, 1, Qt::AlignVCenter);
  row->addSpacing(8);
  row->addWidget(button_, 0, Qt::AlignVCenter);
  QObject::connect(button_, &QAbstractButton::clicked, this, [run] { run(); });
  // Return runs the same callback as a click, and only the prominent choice claims the key.
  if (choice.prominent) crandle::ui::windowShortcuts(button_, Qt::Key_Return, Qt::NoModifier, run);
}

Start::Start(std::shared_ptr<ScanModel> model, MacPathOfHost macPath, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      macPath_(std::move(macPath)),
      column_(new QWidget) {
  setAcceptDrops(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  column_->setMaximumWidth(kMaximumWidth);
  // At the leading edge without an alignment, which would give the column its height for the
  // whole width and so too few lines for its wrapped texts.
  auto* line = new QHBoxLayout;
  // The column takes the width first, up to its maximum, and the stretch gets the rest: at 800 px
  // the column stops at 560 and 240 stay empty.
  line->addWidget(column_, 1);
  line->addStretch(0);
  // column_ was made without a parent and gets one here, when its row joins the layout of this
  // widget.
  outer->addLayout(line);
  outer->addStretch(1);
  auto* column = new QVBoxLayout(column_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  refresh();
}

void Start::refresh() {
  // built_ is needed for the first call: with no folder offered both optionals are empty and
  // compare equal, which would otherwise leave the column without choices.
  if (built_ && shownOffer_ == *model_->offered) return;
  built_ = true;
  shownOffer_ = *model_->offered;
  auto* column = static_cast<QVBoxLayout*>(column_->layout());
  // Later, not now: the rebuild may come from a click of one of these buttons.
  while (QLayoutItem* item = column->takeAt(0)) {
    // takeAt hands over the layout item but leaves its widget a child of column_, so the widget is
    // hidden at once to keep it from painting over the new cards. Spacing items have no widget.
    if (QWidget* widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  choices_.clear();
  for (const StartChoice& choice : startChoices(shownOffer_)) {
    auto* made = new Choice(
        choice, [this, run = choice.run] { runChoice(run); }, column_);
    choices_.push_back(made);
    column->addWidget(made);
  }
  column->addSpacing(4);
  column->addWidget(
      new PlainText(qText(Words::staysOnMac()), Fonts::captionText, Ink::secondary(), 0));
}

void Start::runChoice(StartChoice::Run run) {
  switch (run) {
    case StartChoice::Run::offered:
      // The offer is read at the click and may have been withdrawn since the card was made, in
      // which case nothing starts.
      if (*model_->offered)
        model_->startScan(ScanPlan(ScanPlan::Folders{{**model_->offered}}), false);
      return;
    case StartChoice::Run::quick:
      model_->startScan(ScanPlan::quick(), false);
      return;
    case StartChoice::Run::full:
      model_->startScan(ScanPlan::full(), false);
      return;
    case StartChoice::Run::pick:
      model_->pickFoldersAndScan();
      return;
  }
}

void Start::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (model_->sources.rules) model_->rules.set(model_->sources.rules());
}

// Keeps the order of the drop and leaves out what has no Mac path: a web link, a host file outside
// the Mac and one inside it give a list of one.
std::vector<rimvale::ItemPath> Start::droppedPaths(const QList<QUrl>& urls) const {
  std::vector<rimvale::ItemPath> paths;
  if (!macPath_) return paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    if (auto path = macPath_(url.toLocalFile().toStdString())) paths.emplace_back(*path);
  }
  return paths;
}

void Start::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers the drop only if the drag was accepted here, so a drag with no usable path is
  // refused before it is released.
  if (!droppedPaths(event->mimeData()->urls()).empty()) event->acceptProposedAction();
}

void Start::dropEvent(QDropEvent* event) {
  std::vector<rimvale::ItemPath> paths = droppedPaths(event->mimeData()->urls());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  model_->startScan(ScanPlan(ScanPlan::Folders{std::move(paths)}), false);
}

}  // namespace tarvik::screens
