#ifndef TARVIK_TARVIK_SCREENS_ITEMS_HAIRLINE_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_HAIRLINE_H_

// The 1 px line of Surface.hairline between two rows of a card, across the card's width but
// `inset` from its leading edge. Main thread only.

#include <QWidget>

namespace tarvik::screens {

class Hairline final : public QWidget {
  Q_OBJECT

 public:
  explicit Hairline(int inset = 0, QWidget* parent = nullptr);

  int inset() const { return inset_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int inset_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_HAIRLINE_H_
