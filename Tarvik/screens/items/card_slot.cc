#include "Tarvik/screens/items/card_slot.h"

#include <QVBoxLayout>

namespace tarvik::screens {

CardSlot::CardSlot(QWidget* parent) : QWidget(parent) {
  (new QVBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
}

void CardSlot::replace(QWidget* card) {
  if (card_) {
    layout()->removeWidget(card_);
    card_->hide();
    card_->deleteLater();
  }
  card_ = card;
  setVisible(card != nullptr);
  if (!card) return;
  layout()->addWidget(card);
  // Shown now, not on a later turn as a widget added to a shown layout would be.
  card->show();
}

}  // namespace tarvik::screens
