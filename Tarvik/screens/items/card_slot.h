#ifndef TARVIK_TARVIK_SCREENS_ITEMS_CARD_SLOT_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_CARD_SLOT_H_

// A place in a layout that holds one card or control made anew whenever what it shows changes. The
// card it replaces may hold the button being pressed right now, so it is hidden at once and
// destroyed on a later turn. A new card takes the slot's place in the Tab order, not the end of
// it. Main thread only.

#include <QPointer>
#include <QWidget>

namespace tarvik::screens {

class CardSlot final : public QWidget {
 public:
  explicit CardSlot(QWidget* parent = nullptr);

  // Shows `card` (taken over; null for nothing) in place of the one shown.
  void replace(QWidget* card);
  QWidget* card() const { return card_; }

 private:
  // Moves the stops of `card`, new to the window, to where the slot stands in the Tab order.
  void takeTabPlace(QWidget& card);

  QPointer<QWidget> card_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_CARD_SLOT_H_
