#ifndef TARVIK_CRANDLEUI_HAIRLINE_H_
#define TARVIK_CRANDLEUI_HAIRLINE_H_

// The 1 px line of Surface.hairline between two rows of a card, across the card's width but
// `inset` from its leading edge. Main thread only.

#include <QWidget>

namespace crandle::ui {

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

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_HAIRLINE_H_
