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
  if (card) layout()->addWidget(card);
}

}  // namespace tarvik::screens
