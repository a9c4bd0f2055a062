#include "Tarvik/screens/items/card_slot.h"

#include <QVBoxLayout>
#include <vector>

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
  takeTabPlace(*card);
}

void CardSlot::takeTabPlace(QWidget& card) {
  // A widget new to the window joins the end of its Tab order: the card's stops go where the
  // slot stands, in their own order. Qt places a stop only after another stop, so the slot is
  // one for the while.
  std::vector<QWidget*> stops;
  if (card.focusPolicy() != Qt::NoFocus) stops.push_back(&card);
  for (QWidget* at = card.nextInFocusChain(); card.isAncestorOf(at); at = at->nextInFocusChain()) {
    if (at->focusPolicy() != Qt::NoFocus) stops.push_back(at);
  }
  const Qt::FocusPolicy own = focusPolicy();
  setFocusPolicy(Qt::TabFocus);
  QWidget* after = this;
  for (QWidget* stop : stops) {
    QWidget::setTabOrder(after, stop);
    after = stop;
  }
  setFocusPolicy(own);
}

}  // namespace tarvik::screens
