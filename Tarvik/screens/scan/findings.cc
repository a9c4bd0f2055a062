/*
 * Shows the report of an ended scan and turns clicks into changes of the model. Findings::refresh
 * is the way in: it reads the report, refills the list's visible cells in place, then sets the
 * detail and the hold bar. Neither class keeps a copy of the findings or of the ticks, so a click
 * only sets a field of the model, and the rows take it up at the next refresh. The handlers of
 * buttons and cells hold the model weakly and do nothing once it is gone.
 */
#include "Tarvik/screens/scan/findings.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/card.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/selectable_list.h"
#include "CrandleUI/window_shortcuts.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/scan_findings.h"
#include "Tarvik/screens/scan/finding_detail.h"
#include "Tarvik/screens/scan/finding_row.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::PillButton;
using crandle::ui::PlainText;

// Null unless the scan phase is Done. The pointer leads into the phase the model holds, so it must
// not be kept across a new value of scanPhase.
const ScanReport* reportOf(const ScreensModel& model) {
  const auto* done = std::get_if<ScanPhase::Done>(&model.scanPhase->value);
  return done ? &done->report : nullptr;
}

// Lives as long as the program, so findings() can return a reference even when there is no report.
const std::vector<FileFinding> kNoFindings;

}  // namespace

// frames_ is built from model_, which is declared before it and so is already set; the parameter
// has been moved from by then.
FindingList::FindingList(std::shared_ptr<ScreensModel> model, QWidget* parent)
    : RecyclingRowView(FindingRow::height(), parent),
      model_(std::move(model)),
      frames_(model_->motion) {
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The keys go to the wrapper Findings puts around the list, so the list itself takes no focus.
  setFocusPolicy(Qt::NoFocus);
}

// Looks the report up again on each call, so rowCount and fill follow the model without being told
// of a new scan.
const std::vector<FileFinding>& FindingList::findings() const {
  const ScanReport* report = reportOf(*model_);
  return report ? report->findings : kNoFindings;
}

int FindingList::rowCount() { return static_cast<int>(findings().size()); }
double FindingList::rowHeightAt(int) { return FindingRow::height(); }
// A click chooses the finding in the model's selection; the view keeps no selection itself.
bool FindingList::shouldSelect(int index) {
  // Also covers a missing report, where rowCount is 0 and the subscript below would have nothing
  // to reach.
  if (index < 0 || index >= rowCount()) return false;
  // Copied, changed and set as a whole, because set is what publishes the field.
  crandle::ListSelection<std::string> rows = *model_->findingRows;
  rows.set(findings()[static_cast<std::size_t>(index)].path.string());
  model_->findingRows.set(std::move(rows));
  return false;
}

// The index must lie within findings(), as it is not checked here.
void FindingList::fill(FindingRow& row, int index) const {
  const FileFinding& finding = findings()[static_cast<std::size_t>(index)];
  // The path's text is the finding's id: the highlight, the ticks and the arriving rows are all
  // looked up by it.
  const std::string& id = finding.path.string();
  const std::optional<std::string>& current = model_->findingRows->current();
  row.fill(finding, static_cast<std::size_t>(index), current && *current == id,
           model_->ticked->contains(id), model_->motion->arriving->contains(id));
}

// Takes a cell the list has finished with if there is one, and makes a new one otherwise. A cell
// shows many findings over its life, so the tick handler receives the id at the click instead of
// capturing an index here.
crandle::ui::RecycledCell* FindingList::cellFor(int index) {
  auto* row = static_cast<FindingRow*>(dequeueReusableCell(FindingRow::kKind));
  if (!row) {
    const std::weak_ptr<ScreensModel> weak = model_;
    row = new FindingRow(viewport(), model_, [weak](const std::string& id) {
      auto model = weak.lock();
      if (!model) return;
      std::set<std::string> ticks = *model->ticked;
      // erase returns the number removed, so this toggles: with a and b ticked, a click on b
      // leaves a, and the next click finds nothing to erase and puts b back.
      if (!ticks.erase(id)) ticks.insert(id);
      model->ticked.set(std::move(ticks));
    });
  }
  // New and reused cells both pass through here, so nothing of the finding shown before stays
  // behind.
  fill(*row, index);
  return row;
}

// The row count is renewed before the loop, since fill subscripts the current findings by each
// cell's index.
void FindingList::refresh() {
  noteNumberOfRowsChanged();
  for (const auto& [index, cell] : cellsOnScreen()) fill(*static_cast<FindingRow*>(cell), index);
  reportFrames();
}

// Searches only the cells on screen, so a finding scrolled out of view gives null. The cell may be
// filled with another finding later, so the pointer is for use at once.
FindingRow* FindingList::rowOf(const std::string& id) const {
  for (const auto& [index, cell] : cellsOnScreen()) {
    auto* row = static_cast<FindingRow*>(cell);
    if (row->id() == id) return row;
  }
  return nullptr;
}

// Runs after each refresh, resize, move and scroll, since each of them can change where a row lies
// in the window or which rows are shown.
void FindingList::reportFrames() {
  std::vector<std::pair<std::string, const QWidget*>> rows;
  for (const auto& [index, cell] : cellsOnScreen())
    rows.emplace_back(static_cast<FindingRow*>(cell)->id(), cell);
  frames_.report(rows);
}

void FindingList::resizeEvent(QResizeEvent* event) {
  // The base class goes first, here and in the two handlers below, so the frames are measured
  // after its own changes.
  RecyclingRowView::resizeEvent(event);
  reportFrames();
}

void FindingList::moveEvent(QMoveEvent* event) {
  RecyclingRowView::moveEvent(event);
  reportFrames();
}

void FindingList::scrollContentsBy(int dx, int dy) {
  RecyclingRowView::scrollContentsBy(dx, dy);
  reportFrames();
}

// Builds the widgets once; refresh only changes them. Those made without a parent are taken over
// by the widget whose layout they end up in.
Findings::Findings(std::shared_ptr<ScreensModel> model, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      count_(new PlainText({}, Fonts::headline15, Ink::primary(), 1)),
      back_(new PillButton(qText(Words::backToPlaces()), false, false, this)),
      scanAgain_(new PillButton(qText(Words::scanAgain()), false, false, this)),
      newScan_(new PillButton(qText(Words::newScan()), false, false, this)),
      summary_(new PlainText({}, Fonts::captionText, Ink::secondary(), 0)),
      list_(new FindingList(model_, this)),
      stopped_(new PlainText(qText(Words::stopped()), Fonts::captionText, Ink::secondary(), 0)),
      detail_(new FindingDetail(model_, this)),
      barSlot_(new QWidget(this)),
      focus_(std::make_shared<crandle::ui::Observed<bool>>(false)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bands = new QHBoxLayout;
  bands->setSpacing(16);
  auto* columnHolder = new QWidget;
  columnHolder->setFixedWidth(kListWidth);
  auto* column = new QVBoxLayout(columnHolder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(count_);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(back_);
  header->addStretch(1);
  header->addWidget(scanAgain_);
  header->addWidget(newScan_);
  column->addLayout(header);
  column->addWidget(summary_);
  auto* card = new crandle::ui::Card(14);
  auto* inCard = new QVBoxLayout(card);
  inCard->setContentsMargins(0, 0, 0, 0);
  // The kit's keys read and write the model's selection itself: a copy beside it would cost
  // with every finding on each publish.
  const crandle::ui::SelectionAccess<std::string> rows{
      .read = [model = model_]() -> const crandle::ListSelection<std::string>& {
        // The shared pointer in this closure keeps the model behind the returned reference alive.
        return *model->findingRows;
      },
      .write =
          [model = model_](crandle::ListSelection<std::string> value) {
            model->findingRows.set(std::move(value));
          }};
  focusTarget_ = crandle::ui::selectableList<std::string>(
      list_, rows, focus_, [](const std::string&) { return true; }, std::nullopt, std::nullopt,
      std::nullopt, crandle::ui::ListLayout::column());
  inCard->addWidget(focusTarget_);
  column->addWidget(card, 1);
  column->addWidget(stopped_);
  bands->addWidget(columnHolder);
  bands->addWidget(detail_, 1);
  outer->addLayout(bands, 1);
  // barSlot_ owns this layout, and makeBar reaches it again through barSlot_->layout().
  new QVBoxLayout(barSlot_);
  barSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(barSlot_);

  const std::weak_ptr<ScreensModel> weak = model_;
  connect(back_, &QAbstractButton::clicked, this, [weak] {
    if (auto model = weak.lock()) model->reviewing.set(false);
  });
  const auto again = [weak] {
    // The plan is read when the button or Ctrl+R fires, not when the view is built.
    if (auto model = weak.lock()) model->startScan(*model->lastPlan, false);
  };
  connect(scanAgain_, &QAbstractButton::clicked, this, again);
  crandle::ui::windowShortcuts(scanAgain_, Qt::Key_R, Qt::ControlModifier, again);
  connect(newScan_, &QAbstractButton::clicked, this, [weak] {
    if (auto model = weak.lock()) model->closeScanReport();
  });
  // The bar costs with every finding, so it is made again only after a field it depends on was
  // published: a new highlight does not count the ticks again.
  const auto raise = [](bool& stale) { return [&stale](const auto&) { stale = true; }; };
  // These four fields supply what holdBar is given in makeBar; a further input there needs an
  // observer here. inputs_ is declared after barStale_, so the observations are destroyed before
  // the flag they write to.
  inputs_.push_back(model_->scanPhase.observe(raise(barStale_)));
  inputs_.push_back(model_->ticked.observe(raise(barStale_)));
  inputs_.push_back(model_->holdingBusy.observe(raise(barStale_)));
  inputs_.push_back(model_->macReadOnly.observe(raise(barStale_)));
}

Findings::~Findings() = default;

// Replaces the bar only when it would look different. The flag spares the count, and the
// comparison with shownBar_ spares the widget: unticking one file and ticking another between two
// refreshes raises the flag but gives holdBar the same numbers.
void Findings::makeBar() {
  const ScanReport* report = reportOf(*model_);
  // Without a report the flag stays up, so the bar is worked out once there is one.
  if (!report || (bar_ && !barStale_)) return;
  barStale_ = false;
  // The model keeps the ticks among the listed findings, so their number is the count.
  const HoldBar shown = holdBar(static_cast<std::int64_t>(model_->ticked->size()),
                                static_cast<std::int64_t>(report->findings.size()),
                                *model_->holdingBusy, *model_->macReadOnly);
  if (bar_ && shownBar_ == shown) return;
  shownBar_ = shown;
  if (bar_) {
    // deleteLater waits for the event loop, so the old bar is hidden first or both would show in
    // the slot. The delay also lets a handler of the old bar that is still running return.
    bar_->hide();
    bar_->deleteLater();
  }
  const std::weak_ptr<ScreensModel> weak = model_;
  bar_ = new crandle::ui::ActionBar(
      qText(shown.line), qText(shown.title), shown.enabled, true, std::nullopt, std::nullopt,
      [weak] {
        if (auto model = weak.lock()) model->holdTickedFindings();
      },
      barSlot_);
  if (shown.help) bar_->button()->setToolTip(qText(*shown.help));
  barSlot_->layout()->addWidget(bar_);
}

void Findings::refresh() {
  const ScanReport* report = reportOf(*model_);
  // Without a report everything stays as last shown.
  if (!report) return;
  const auto total = static_cast<std::int64_t>(report->findings.size());
  count_->setText(qText(Words::found(total)));
  back_->setVisible(showsBackToPlaces(*report, model_->scanAreas->size()));
  summary_->setText(qText(Words::scanSummary(*report)));
  stopped_->setVisible(report->stopped);
  // Before the scroll below, which needs the list to know the new rows.
  list_->refresh();
  if (const std::optional<FileFinding> chosen = model_->selectedFinding()) {
    detail_->show(*chosen);
    detail_->setVisible(true);
    // Only a new highlight scrolls, so other publishes leave the scroll position alone.
    const auto index = model_->findingRows->index();
    // Moving the highlight from row 4 to row 5 scrolls once; ticking row 5 afterwards finds its
    // path already in shownCurrent_ and does not.
    if (index && shownCurrent_ != chosen->path.string())
      list_->scrollRowToVisible(static_cast<int>(*index));
    shownCurrent_ = chosen->path.string();
  } else {
    detail_->setVisible(false);
  }
  makeBar();
}

}  // namespace tarvik::screens
