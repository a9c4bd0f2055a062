/*
 * Switches the Startup area from a busy page to the list with its detail once the model has a
 * list. A change of the list runs follow, which builds the two sides the first time and then
 * refreshes the detail; a change of the rows runs showDetail alone. The model is held weakly, and
 * both methods do nothing once it is gone.
 */
#include "Tarvik/screens/startup/startup_view.h"

#include <QHBoxLayout>
#include <QStackedLayout>

#include "CrandleUI/empty_state.h"
#include "Tarvik/model/areas/screens_model.h"
#include "Tarvik/screens/items/card_slot.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/startup/item_detail.h"
#include "Tarvik/screens/startup/startup_column.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

StartupView::StartupView(std::shared_ptr<ScreensModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  pages_ = new QStackedLayout(this);

  busy_ = centredBusyBar(Words::reading(), kBusyWidth);
  pages_->addWidget(busy_);

  content_ = new QWidget;
  auto* sides = new QHBoxLayout(content_);
  sides->setContentsMargins(0, 0, 0, 0);
  sides->setSpacing(kGap);
  pages_->addWidget(content_);

  observations_.push_back(model->startup.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->rows.observe([this](const auto&) { showDetail(); }));
  // Shows the state the model is already in, without waiting for its next change.
  follow();
}

void StartupView::follow() {
  auto model = model_.lock();
  if (!model) return;
  if (!model->startup->has_value()) {
    // Pages go by the order they were added in the constructor: 0 is the busy bar, 1 the content.
    pages_->setCurrentIndex(0);
    return;
  }
  if (column_ == nullptr) {
    auto* sides = static_cast<QHBoxLayout*>(content_->layout());
    column_ = new StartupColumn(model);
    sides->addWidget(column_, 0);
    // Made after the column, so its cards come after the list in the Tab order.
    detailSide_ = new CardSlot;
    sides->addWidget(detailSide_, 1);
  }
  pages_->setCurrentIndex(1);
  showDetail();
}

void StartupView::showDetail() {
  auto model = model_.lock();
  if (!model || !model->startup->has_value()) return;
  const std::optional<StartupEntry> entry = model->selectedStartupEntry();
  // Keeps the present detail when the entry compares equal to the one shown, or when the
  // placeholder is up and there is still no entry. The first call gets past this because detail_
  // is null.
  if (detail_ != nullptr && (entry ? shownEntry_ == entry : shownPlaceholder_)) return;
  shownEntry_ = entry;
  shownPlaceholder_ = !entry;
  if (entry) {
    detail_ = new ItemDetail(model, *entry);
  } else {
    detail_ = new crandle::ui::EmptyState("power", qText(Words::emptyTitle(Area::startup)),
                                          qText(Words::pickOne()), std::nullopt, false);
  }
  // The detail replaced may hold the button whose action led here.
  detailSide_->replace(detail_);
}

}  // namespace tarvik::screens
