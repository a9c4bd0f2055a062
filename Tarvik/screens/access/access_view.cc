/*
 * Shows the Access area for the model's current state and samples live use while it is on screen.
 * Observed changes end in `follow`, which either hands the new tab to the widgets shown or clears
 * the body and has `showTab` build another. Once loaded, the column holds the chips at 0, the body
 * at 1 and the foot, if there is one, at 2. Showing the view, leaving the loading state or
 * changing the kind starts the refresh loop, and hiding stops it; a generation number tells a
 * callback whether its loop still counts.
 */
#include "Tarvik/screens/access/access_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/access/access_foot.h"
#include "Tarvik/screens/access/access_header.h"
#include "Tarvik/screens/access/access_tab.h"
#include "Tarvik/screens/access/full_disk_access_ask.h"
#include "Tarvik/screens/access/privacy_pane.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/items/retire.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"

namespace tarvik::screens {
namespace {

constexpr int kViewGap = 12;

// A chip's id is the raw text of its kind; `follow` turns a picked id back with `caseNamed` and
// compares the selection by the same text.
crandle::ui::ChipPicker* kindChips(AccessKind selected) {
  std::vector<crandle::ui::ChipPicker::Option> options;
  for (const AccessKind kind : base::allCases<AccessKind>()) {
    options.push_back({std::string(base::rawText(kind)), qText(Words::accessChip(kind))});
  }
  return new crandle::ui::ChipPicker(qText(Words::area(Area::access)), std::move(options),
                                     std::string(base::rawText(selected)));
}

}  // namespace

AccessView::AccessView(std::shared_ptr<ScreensModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(kViewGap);
  const auto follows = [this](const auto&) { follow(); };
  observations_.push_back(model->access.observe(follows));
  observations_.push_back(model->accessBoard.observe(follows));
  observations_.push_back(model->accessKind.observe(follows));
  observations_.push_back(model->askingFullDiskAccess.observe(follows));
  observations_.push_back(model->live.observe(follows));
  observations_.push_back(model->managed.observe(follows));
  follow();
}

AccessView::~AccessView() { stopRefresh(); }

void AccessView::follow() {
  auto model = model_.lock();
  if (!model) return;
  const bool loaded = model->access->has_value() && model->accessBoard->has_value();
  if (!loaded) {
    if (busy_ != nullptr) return;
    stopRefresh();
    clearBody();
    retire(std::exchange(chips_, nullptr));
    body_ = AccessBody::loading;
    busy_ = centredBusyBar(Words::reading(), kBusyWidth);
    column_->addWidget(busy_, 1);
    return;
  }
  // Without chips the view has not yet shown a loaded state, even if the busy bar never appeared
  // because the model was loaded from the start.
  const bool wasLoading = busy_ != nullptr || chips_ == nullptr;
  retire(std::exchange(busy_, nullptr));
  const AccessKind kind = *model->accessKind;
  if (chips_ == nullptr) {
    chips_ = kindChips(kind);
    // A pick only sets the model's `accessKind`; its observer calls `follow`, which swaps the
    // body.
    chips_->onSelect([this](const std::string& id) {
      auto held = model_.lock();
      const auto picked = base::caseNamed<AccessKind>(id);
      if (held && picked && *picked != *held->accessKind) held->accessKind.set(*picked);
    });
    column_->insertWidget(0, chips_, 0, Qt::AlignLeft);
  } else if (chips_->selection() != base::rawText(kind)) {
    chips_->setSelection(std::string(base::rawText(kind)));
  }
  const AccessTab& tab = (*model->accessBoard)->tab(kind);
  const AccessBody body = accessBodyOf(true, *model->askingFullDiskAccess, tab);
  // A new kind needs a new body even if `body` stays the same, because the content is built for
  // one kind. `shownKind_` starts as camera, so on the first pass it is the null `bodyWidget_`
  // that forces the build.
  const bool kindChanged = kind != shownKind_;
  if (body != body_ || kindChanged || bodyWidget_ == nullptr) {
    clearBody();
    body_ = body;
    shownKind_ = kind;
    showTab(tab);
  } else {
    if (header_ != nullptr) header_->setTab(tab);
    if (content_ != nullptr) content_->setTab(tab);
    if (foot_ != nullptr) foot_->setTab(tab);
  }
  // Other changes leave the loop alone, so an update in place does not cut short the wait for the
  // next sample.
  if (isVisible() && (wasLoading || kindChanged)) startRefresh();
}

// The pointers set to null first lie inside `bodyWidget_` or are the same widget, so they go with
// it.
void AccessView::clearBody() {
  header_ = nullptr;
  content_ = nullptr;
  empty_ = nullptr;
  ask_ = nullptr;
  scroll_ = nullptr;
  retire(std::exchange(bodyWidget_, nullptr));
  retire(std::exchange(foot_, nullptr));
}

// Needs `body_` set and the old body cleared beforehand.
void AccessView::showTab(const AccessTab& tab) {
  auto model = model_.lock();
  switch (body_) {
    case AccessBody::loading:
      return;
    case AccessBody::askingFullDiskAccess:
      ask_ = new FullDiskAccessAsk(model, crandle::ui::UiEnv::clock(this));
      bodyWidget_ = ask_;
      break;
    case AccessBody::undeclared: {
      const UndeclaredLook look = undeclaredLook(tab.kind);
      // Copied, because the button's action can run after the board that `tab` refers into was
      // replaced.
      const AccessKind kind = tab.kind;
      std::optional<crandle::ui::EmptyState::Action> wayIn;
      if (privacyPaneOpens(kind)) {
        wayIn = crandle::ui::EmptyState::Action{qText(look.action), [this, kind] {
                                                  if (auto held = model_.lock()) {
                                                    held->openPrivacyPane(kind);
                                                  }
                                                }};
      }
      empty_ = new crandle::ui::EmptyState(look.symbol, qText(look.title), qText(look.line),
                                           std::move(wayIn), false);
      bodyWidget_ = empty_;
      break;
    }
    case AccessBody::tab: {
      bodyWidget_ = new QWidget;
      auto* stack = new QVBoxLayout(bodyWidget_);
      stack->setContentsMargins(0, 0, 0, 0);
      stack->setSpacing(kViewGap);
      header_ = new AccessHeader(model, tab);
      stack->addWidget(header_);
      content_ = new AccessTabContent(model, tab);
      scroll_ = clearScroll(content_);
      stack->addWidget(scroll_, 1);
      content_->followScroll(scroll_);
      break;
    }
  }
  column_->insertWidget(1, bodyWidget_, 1);
  if (body_ != AccessBody::askingFullDiskAccess) {
    foot_ = new AccessFoot(model, tab);
    column_->insertWidget(2, foot_);
  }
}

void AccessView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  auto model = model_.lock();
  if (!model) return;
  model->readAccess();
  // While loading, `follow` starts the loop once the board arrives.
  if (body_ != AccessBody::loading) startRefresh();
}

void AccessView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  stopRefresh();
}

void AccessView::startRefresh() {
  stopRefresh();
  refreshing_ = true;
  // Never two refreshes at once: a refresh still out starts this loop when it returns.
  if (!refreshOut_) refreshPass(generation_);
}

// `refreshOut_` stays as it is, since a refresh under way has yet to call back; the new generation
// makes that callback stale.
void AccessView::stopRefresh() {
  ++generation_;
  refreshing_ = false;
  nextPass_.reset();
}

void AccessView::refreshPass(int generation) {
  auto model = model_.lock();
  if (!model || generation != generation_) return;
  const QPointer<AccessView> self(this);
  // Set before the call, so that a callback running within it can clear the flag.
  refreshOut_ = true;
  model->refreshLiveUse(true, [self, generation] {
    if (!self) return;
    self->refreshOut_ = false;
    // The loop was stopped or restarted meanwhile. If a restart at generation 5 found the refresh
    // of generation 4 still out, that refresh's return begins the pass for 5; after a hide,
    // `refreshing_` is false and nothing follows.
    if (generation != self->generation_) {
      if (self->refreshing_) self->refreshPass(self->generation_);
      return;
    }
    self->nextPass_ = crandle::ui::UiEnv::clock(self)->after(kRefreshEvery, [self, generation] {
      if (self) self->refreshPass(generation);
    });
  });
}

}  // namespace tarvik::screens
