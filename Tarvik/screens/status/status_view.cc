/*
 * Assembles the status column and keeps it in step with the model. The constructor lays down the
 * lines that do not wait for a startup list; follow() later inserts the cards above them by index,
 * once, and after that replaces just the week card for each new list. Observers call the small
 * show methods, which rebuild or rewrite their own part and return early when the model is gone.
 * Coming into view starts the reads, and their results come back through the same observers.
 * Because places in the column are plain indexes, a widget added near its top shifts those below
 * it.
 */
#include "Tarvik/screens/status/status_view.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <utility>

#include "CrandleUI/after_first_frame.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/access/access_status_line.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/retire.h"
#include "Tarvik/screens/items/symbol_mark.h"
#include "Tarvik/screens/items/unopened_line.h"
#include "Tarvik/screens/items/warning_line.h"
#include "Tarvik/screens/logic/settings_window.h"
#include "Tarvik/screens/logic/status_menu_bar.h"
#include "Tarvik/screens/logic/status_screen.h"
#include "Tarvik/screens/menu_bar/notice_row.h"
#include "Tarvik/screens/status/hero_card.h"
#include "Tarvik/screens/status/last_round.h"
#include "Tarvik/screens/status/mac_checks_card.h"
#include "Tarvik/screens/status/new_this_week.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::Fonts;
using crandle::ui::Ink;

// A section label over `body`, 8 apart.
QVBoxLayout* sectionOver(const std::string& title) {
  // The caller adds the body and gives the layout its parent. The label takes index 0, so a body
  // inserted later goes to index 1.
  auto* side = new QVBoxLayout;
  side->setSpacing(8);
  auto* label = new QHBoxLayout;
  label->setContentsMargins(4, 0, 0, 0);
  label->addWidget(new crandle::ui::SectionLabel(qText(title)));
  side->addLayout(label);
  return side;
}

}  // namespace

StatusView::StatusView(std::shared_ptr<ScreensModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget;
  column_ = new QVBoxLayout(content);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(12);
  QScrollArea* scroll = clearScroll(content);
  scroll->setAccessibleName(qText(Words::area(Area::status)));
  outer->addWidget(scroll);

  column_->addWidget(new AccessStatusLine(model, this));
  column_->addWidget(new NotifyStatusLine(model, this));
  // Made before the observers and before showRulesOld(), which uses it without a null check and
  // decides whether it shows.
  rulesOld_ = wrappedText(rulesAgeLine(ruleFeedHost(model->context->config()), *model->rules),
                          Fonts::captionText, Ink::primary());
  column_->addWidget(rulesOld_);
  // Asked just once, here: a later change of the place would not alter the column.
  if (const std::optional<std::string>& kept = model->stateKeptHere()) {
    statePlace_ = wrappedText(*kept, Fonts::captionText, Ink::primary());
    column_->addWidget(statePlace_);
  }
  column_->addWidget(wrappedText(Words::doesNotDo(), Fonts::captionText, Ink::secondary()));
  // Takes the spare height, so the lines above stay together at the top.
  column_->addStretch(1);

  observations_.push_back(model->startup.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->trustSetAside.observe([this](const auto&) { showTrustLabels(); }));
  observations_.push_back(
      model->trustUnavailable.observe([this](const auto&) { showTrustLabels(); }));
  observations_.push_back(model->rules.observe([this](const auto&) { showRulesOld(); }));
  // One handler for the four values that decide on the new files: the findings themselves, and the
  // three that tell whether the tray or a notification can show them.
  const auto newFiles = [this](const auto&) { showNewFiles(); };
  observations_.push_back(model->downloadFindings.observe(newFiles));
  observations_.push_back(model->trayShown.observe(newFiles));
  observations_.push_back(model->notify.observe(newFiles));
  observations_.push_back(model->notifyFailed.observe(newFiles));
  observations_.push_back(model->settings.observe([this](const auto&) { showRulesOld(); }));
  follow();
  showRulesOld();
}

// Runs for each change of the startup list and once from the constructor. Without a list it makes
// the busy bar, just once however often it is called, and goes no further, so hero_ stays null
// until the first list and serves the other methods as the sign that the cards exist.
void StatusView::follow() {
  auto model = model_.lock();
  if (!model) return;
  if (!model->startup->has_value()) {
    if (busy_ == nullptr) {
      busy_ = centredBusyBar(Words::reading(), kBusyWidth);
      busy_->setMinimumHeight(height() / 2);
      column_->insertWidget(0, busy_, 1);
    }
    return;
  }
  retire(busy_);
  busy_ = nullptr;
  // Built on the first list alone, since these widgets are given the model and not the list. They
  // go in at 0 to 3 in the order hero, unopened places, last scan, the two sides, which pushes the
  // constructor's lines below them.
  if (hero_ == nullptr) {
    hero_ = new HeroCard(model, this);
    column_->insertWidget(0, hero_);
    unopened_ = new UnopenedLine(model, this);
    column_->insertWidget(1, unopened_);
    column_->insertWidget(2, new LastRound(model, this));
    auto* sides = new QHBoxLayout;
    sides->setSpacing(16);
    weekSide_ = sectionOver(Words::newThisWeek());
    sides->addLayout(weekSide_, 1);
    auto* checksSide = sectionOver(Words::macOSItself());
    auto* checks = new MacChecksCard(model, this);
    checks->setFixedWidth(kChecksWidth);
    checksSide->addWidget(checks);
    checksSide->addStretch(1);
    sides->addLayout(checksSide, 0);
    column_->insertLayout(3, sides);
  }
  // The week card is made from one list and does not follow the model, so each list needs a new
  // one. It goes back to index 1, under its section label.
  retire(week_);
  week_ = new NewThisWeek(model, **model->startup, this);
  // Its texts wrap, so the week takes only the width that is left.
  week_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  weekSide_->insertWidget(1, week_);
  // Both leave the column alone while hero_ is null, so warnings and findings that were published
  // before the first list first appear through these calls.
  showTrustLabels();
  showNewFiles();
}

void StatusView::showTrustLabels() {
  auto model = model_.lock();
  if (!model) return;
  for (QWidget* label : trustLabels_) retire(label);
  trustLabels_.clear();
  if (hero_ == nullptr) return;
  if (*model->trustSetAside) trustLabels_.push_back(new WarningLine(Words::trustSetAside()));
  if (*model->trustUnavailable) trustLabels_.push_back(new WarningLine(Words::trustUnavailable()));
  for (std::size_t i = 0; i < trustLabels_.size(); ++i) {
    column_->insertWidget(int(i) + 2, trustLabels_[i]);
  }
}

// Builds the whole block again on each call. The old rows are forgotten before the checks, so
// newFileRows() is empty whenever the block is not shown.
void StatusView::showNewFiles() {
  auto model = model_.lock();
  if (!model) return;
  retire(newFiles_);
  newFiles_ = nullptr;
  newFileRows_.clear();
  if (hero_ == nullptr || model->downloadFindings->empty() ||
      !statusListsNewFiles(*model->trayShown, *model->notify, *model->notifyFailed))
    return;
  newFiles_ = new QWidget;
  auto* side = sectionOver(Words::newDownloads());
  // A layout set on a widget takes its margins from the style, unlike one nested in another
  // layout, so they are cleared to keep the block in line with the cards.
  side->setContentsMargins(0, 0, 0, 0);
  newFiles_->setLayout(side);
  const std::vector<NoticeLook> looks = downloadRows(*model->downloadFindings);
  // The rows' callbacks hold the model weakly, so a row left on screen does not keep it alive.
  const std::weak_ptr<ScreensModel> weak = model;
  for (std::size_t i = 0; i < looks.size(); ++i) {
    // Looks and findings are paired by index, so downloadRows must keep the findings' order and
    // give no more rows than there are findings. The path is copied because the list may be
    // replaced before the click.
    const rimvale::ItemPath path = (*model->downloadFindings)[i].finding.path;
    newFileRows_.push_back(new NoticeRow(looks[i], [weak, path] {
      if (const auto held = weak.lock()) held->showDownloadFinding(path);
    }));
    side->addWidget(newFileRows_.back());
  }
  // Under the hero and the trusted-list warnings, over the last scan.
  column_->insertWidget(1 + static_cast<int>(trustLabels_.size()), newFiles_);
}

void StatusView::showRulesOld() {
  auto model = model_.lock();
  if (!model) return;
  // The text is written even when the line is about to be hidden, so it is up to date whenever it
  // shows.
  rulesOld_->setText(qText(rulesAgeLine(ruleFeedHost(model->context->config()), *model->rules)));
  rulesOld_->setVisible(model->rulesLookOld());
}

void StatusView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // What the reads bring is not in the first frame, which they would hold back.
  if (std::exchange(shownBefore_, true)) {
    refreshOnView();
  } else {
    crandle::ui::afterFirstFrame(*this, *this, [this] { refreshOnView(); });
  }
}

// Draws nothing itself: setting the rules reaches showRulesOld() through the observer. Access is
// read only while the setting for it is on, whereas the rules, the checks and the notification
// state are refreshed each time.
void StatusView::refreshOnView() {
  auto model = model_.lock();
  if (!model) return;
  model->rules.set(model->sources.rules());
  model->refreshChecks();
  if (model->settings->readGrants) model->readAccess();
  model->refreshNotifyState();
}

}  // namespace tarvik::screens
