/*
 * Shows the trusted list as a card that is rebuilt whole whenever the trusted list, the startup
 * list or the unavailable flag changes. `follow` forgets the old rows, fills a new card from the
 * model in display order and hands it to the slot in place of the last one. Button clicks go to
 * the model, and what they change there returns through the observers.
 */
#include "Tarvik/screens/settings/trusted_card.h"

#include <QHBoxLayout>

#include "CrandleUI/settings_cards.h"
#include "Tarvik/model/areas/startup_model.h"
#include "Tarvik/screens/items/card_slot.h"
#include "Tarvik/screens/items/layout_pieces.h"
#include "Tarvik/screens/items/qt_text.h"
#include "Tarvik/screens/logic/trusted_card.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

TrustedCard::TrustedCard(std::shared_ptr<StartupModel> model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  slot_ = new CardSlot(this);
  layout->addWidget(slot_);
  observations_.push_back(model->trusted.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->startup.observe([this](const auto&) { follow(); }));
  observations_.push_back(model->trustUnavailable.observe([this](const auto&) { follow(); }));
  // Fills the slot for the first time; `slot_` must exist by now, as `follow` ends by writing to
  // it.
  follow();
}

crandle::ui::SettingsCard* TrustedCard::settingsCard() const {
  // The cast holds because `follow` is the only code here that fills the slot, and it puts in a
  // `SettingsCard`.
  return static_cast<crandle::ui::SettingsCard*>(slot_->card());
}

void TrustedCard::follow() {
  const auto model = model_.lock();
  if (!model) return;
  // Cleared first because the rows below are conditional: one that is not made this time must read
  // as null, not point into the replaced card.
  rows_.clear();
  empty_ = nullptr;
  count_ = nullptr;
  stopAll_ = nullptr;
  keyRow_ = nullptr;
  auto* card = new crandle::ui::SettingsCard(qText(Words::trustedTitle()));
  const std::vector<TrustedRow> rows = trustedRows(*model->trusted, *model->startup);
  const TrustKeyPlace keyPlace = model->trustKeyPlace();
  // A list that could not be opened is not an empty one: the row says so, unless the key's
  // row below tells the fault already.
  if (rows.empty() && !*model->trustUnavailable) {
    empty_ = new crandle::ui::SettingsRow(qText(Words::nothingTrusted()), std::nullopt);
    card->addRow(empty_);
  } else if (rows.empty() && keyPlace.kind != TrustKeyPlace::Kind::none) {
    // Reached only when the list is unavailable, as the branch above takes the empty list that
    // could be opened.
    empty_ = new crandle::ui::SettingsRow(qText(Words::trustUnavailable()), std::nullopt);
    card->addRow(empty_);
  }
  const auto pill = [this, card](const std::string& title, const std::string& hint,
                                 std::function<void(StartupModel&)> action) {
    auto* button = plainButton(title);
    button->setAccessibleDescription(qText(hint));
    // The card is the connection's context, so the connection ends with the card that holds the
    // button. The model is locked at the click, and a click after it is gone does nothing.
    connect(button, &QAbstractButton::clicked, card, [this, action = std::move(action)] {
      if (const auto model = model_.lock()) action(*model);
    });
    return button;
  };
  for (const TrustedRow& row : rows) {
    auto* buttons = new QWidget;
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The item's name becomes the description, which tells apart buttons that share a title from
    // row to row. The action copies the item, since `rows` ends with this call.
    auto* reveal = pill(Words::showInFinder(), row.item.name,
                        [item = row.item](StartupModel& model) { model.revealTrusted(item); });
    auto* stop = pill(Words::stopTrusting(), row.item.name,
                      [id = row.item.id](StartupModel& model) { model.stopTrusting(id); });
    line->addWidget(reveal, 0, Qt::AlignVCenter);
    line->addWidget(stop, 0, Qt::AlignVCenter);
    auto* shown = new crandle::ui::SettingsRow(qText(row.item.name), qText(row.line), buttons);
    card->addRow(shown);
    rows_.push_back({shown, reveal, stop});
  }
  // Without a count text, both the row and its button stay null.
  if (const std::optional<std::string> count =
          trustedCountRow(static_cast<std::int64_t>(rows.size()))) {
    stopAll_ = pill(Words::stopTrustingAll(), *count,
                    [](StartupModel& model) { model.confirmStopTrustingAll(); });
    count_ = new crandle::ui::SettingsRow(qText(*count), std::nullopt, stopAll_);
    card->addRow(count_);
  }
  if (const std::string place = Words::trustKeyPlace(keyPlace); !place.empty()) {
    keyRow_ = new crandle::ui::SettingsRow(qText(Words::trustKeyTitle()), qText(place));
    card->addRow(keyRow_);
  }
  // The slot gets the card only once it is complete, so the previous one stays in place until
  // here.
  slot_->replace(card);
}

}  // namespace tarvik::screens
