/*
 * Keeps a stack of scan pages in step with the model. Every value it observes leads to the same
 * refresh, which asks scanPage for the page, brings that page up to date and then makes it
 * current. Buttons on the pages act on the model through callbacks, and what they change comes
 * back to the view as a publish. The held-done result is made on entering its page and dropped on
 * leaving it, while the other pages are made once in the constructor.
 */
#include "Tarvik/screens/scan/scan_view.h"

#include <QVBoxLayout>

#include "CrandleUI/empty_state.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/snappy_change.h"
#include "Tarvik/screens/scan/findings.h"
#include "Tarvik/screens/scan/held_done.h"
#include "Tarvik/screens/scan/rounds.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;
using crandle::ui::PlainText;

// Captures the model weakly, so a button that keeps this callback does not keep the model alive.
// Once the model is gone a click does nothing.
std::function<void()> closing(const std::weak_ptr<ScreensModel>& weak) {
  return [weak] {
    if (auto model = weak.lock()) model->closeScanReport();
  };
}

}  // namespace

// state_ stays null until the first show, so state() may be called only after that. The two
// stretches centre the group vertically.
Clean::Clean(std::shared_ptr<ScreensModel> model, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      newScan_(new crandle::ui::PillButton(qText(Words::newScan()), false, false, this)),
      note_(new PlainText({}, Fonts::captionText, Ink::secondary(), 0, Qt::AlignHCenter)),
      secondNote_(new PlainText({}, Fonts::captionText, Ink::tertiary(), 0, Qt::AlignHCenter)) {
  auto* column = new QVBoxLayout(this);
  column->setSpacing(12);
  column->addStretch(1);
  column->addWidget(newScan_, 0, Qt::AlignHCenter);
  column->addWidget(note_);
  column->addWidget(secondNote_);
  column->addStretch(1);
  connect(newScan_, &QAbstractButton::clicked, this, closing(model_));
}

void Clean::show(const ScanReport& report) {
  const QString summary = qText(Words::scanSummary(report));
  const QString title = qText(Words::nothingFound(report.partlyUnreadAreas()));
  // The empty state sizes its texts once, so a new title or summary takes a new one.
  if (!state_ || state_->line()->text() != summary || state_->heading()->text() != title) {
    // The old state is hidden at once but deleted from the event loop, so a handler of its own
    // button that is still running can return into a living widget.
    if (state_) {
      state_->hide();
      state_->deleteLater();
    }
    const std::weak_ptr<ScreensModel> weak = model_;
    state_ = new crandle::ui::EmptyState(
        "doc.text.magnifyingglass", title, summary,
        crandle::ui::EmptyState::Action{qText(Words::scanAgain()),
                                        [weak] {
                                          if (auto model = weak.lock())
                                            model->startScan(*model->lastPlan, false);
                                        }},
        true, this);
    // Index 0 is the leading stretch, so index 1 puts the state above New Scan. An old state
    // awaiting deletion is pushed down to index 2, where being hidden it takes no room.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, state_);
  }
  // An empty note is hidden rather than left blank, because the layout would still give a visible
  // empty line its 12 px of spacing.
  const ResultLines notes = resultLines(report);
  const QString first = qText(notes.secondary);
  const QString second = qText(notes.tertiary);
  note_->setText(first);
  note_->setVisible(!first.isEmpty());
  secondNote_->setText(second);
  secondNote_->setVisible(!second.isEmpty());
}

// The model parameter is moved from first, so the pages after it must be given model_. This
// depends on model_ being declared before them in the class.
ScanView::ScanView(std::shared_ptr<ScreensModel> model, MacPathOfHost macPath,
                   std::shared_ptr<crandle::ui::Pasteboard> pasteboard, QWidget* parent)
    : QStackedWidget(parent),
      model_(std::move(model)),
      pasteboard_(std::move(pasteboard)),
      start_(new Start(model_, std::move(macPath), this)),
      rounds_(new Rounds(model_, this)),
      noRules_(new crandle::ui::EmptyState(
          "exclamationmark.triangle", qText(Words::noRules()), {},
          crandle::ui::EmptyState::Action{qText(Words::newScan()), closing(model_)}, true, this)),
      findings_(new Findings(model_, this)),
      clean_(new Clean(model_, this)),
      heldSlot_(new QWidget(this)) {
  new QVBoxLayout(heldSlot_);
  heldSlot_->layout()->setContentsMargins(0, 0, 0, 0);
  // The held-done result gets an empty slot as its page, so it can be made and dropped without
  // adding pages to the stack or removing them.
  for (QWidget* page : {static_cast<QWidget*>(start_), static_cast<QWidget*>(rounds_), heldSlot_,
                        static_cast<QWidget*>(noRules_), static_cast<QWidget*>(findings_),
                        static_cast<QWidget*>(clean_)})
    addWidget(page);
  const auto changed = [this](const auto&) { refresh(); };
  observations_.push_back(model_->scanPhase.observe(changed));
  observations_.push_back(model_->scanAreas.observe(changed));
  observations_.push_back(model_->reviewing.observe(changed));
  observations_.push_back(model_->lastHold.observe(changed));
  observations_.push_back(model_->offered.observe(changed));
  observations_.push_back(model_->ticked.observe(changed));
  observations_.push_back(model_->findingRows.observe(changed));
  observations_.push_back(model_->holdingBusy.observe(changed));
  observations_.push_back(model_->rules.observe(changed));
  observations_.push_back(model_->motion->arriving.observe(changed));
  refresh();
}

// Drops the observations while the pages still exist, as refresh would use them.
ScanView::~ScanView() { observations_.clear(); }

// Each page is updated before it becomes current, so it never appears with old content. Showing
// the start page can call refresh again from inside setCurrentWidget, because its showEvent sets
// the model's rules, which are observed here. The nested call finds the offer already shown and
// rebuilds no choices.
void ScanView::refresh() {
  const ScanPhase& phase = *model_->scanPhase;
  const ScanPage page = scanPage(phase, {.scanAreas = model_->scanAreas->size(),
                                         .reviewing = *model_->reviewing,
                                         .heldFromScan = model_->heldFromFindings()});
  const auto* running = std::get_if<ScanPhase::Running>(&phase.value);
  const auto* done = std::get_if<ScanPhase::Done>(&phase.value);
  switch (page) {
    case ScanPage::start:
      start_->refresh();
      setCurrentWidget(start_);
      break;
    case ScanPage::rounds:
      // A phase holds one alternative at a time, so at most one of the two pointers is set: the
      // progress while running, the report once done.
      rounds_->show(running ? &running->progress : nullptr, done ? &done->report : nullptr);
      setCurrentWidget(rounds_);
      break;
    case ScanPage::heldDone:
      // Made on entry only, so a publish that arrives while the page stays leaves the shown result
      // alone. Making it needs a present lastHold, which is dereferenced twice: once for the
      // published value, once for the optional inside.
      if (page_ != ScanPage::heldDone || !heldDone_) {
        if (heldDone_) heldDone_->deleteLater();
        const std::weak_ptr<ScreensModel> weak = model_;
        heldDone_ = new HeldDone(
            model_, **model_->lastHold, pasteboard_,
            [this, weak] {
              changeUnderSnappy(this, [&weak] {
                if (auto model = weak.lock()) model->undoLastHold();
              });
            },
            heldSlot_);
        heldSlot_->layout()->addWidget(heldDone_);
      }
      setCurrentWidget(heldSlot_);
      break;
    case ScanPage::noRules:
      setCurrentWidget(noRules_);
      break;
    case ScanPage::findings:
      findings_->refresh();
      setCurrentWidget(findings_);
      break;
    case ScanPage::clean:
      // Relies on scanPage choosing clean only for a Done phase, as done is null for any other.
      clean_->show(done->report);
      setCurrentWidget(clean_);
      break;
  }
  // Leaving can start from the result's own undo callback, so the widget is deleted later and not
  // under its running handler. Clearing the pointer makes the next entry build a new result.
  if (page != ScanPage::heldDone && heldDone_) {
    heldDone_->hide();
    heldDone_->deleteLater();
    heldDone_ = nullptr;
  }
  // Set last, because the held-done case compares the new page with the one shown before.
  page_ = page;
}

}  // namespace tarvik::screens
