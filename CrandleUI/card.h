#ifndef TARVIK_CRANDLEUI_CARD_H_
#define TARVIK_CRANDLEUI_CARD_H_

// The card of the kit's glass controls, drawn with the design tokens in the environment's
// appearance (UiEnv). Main thread only.

#include <QPointer>
#include <QWidget>

namespace crandle::ui {

// A card behind its content: a rounded rectangle of Surface.card with a Surface.shadow
// shadow, and over the content a 1 px border from Surface.cardHighlight at the top to
// Surface.cardStroke at the bottom. No inner space; give the card a layout with margins. The
// shadow is a sibling widget just under the card (not a graphics effect), so pieces inside
// the card keep their own motion effects: Qt cannot draw an effect inside another.
class Card final : public QWidget {
 public:
  explicit Card(double radius, QWidget* parent = nullptr);
  ~Card() override;

  double radius() const { return radius_; }
  // Its shadow (a widget beside it) is shown and hidden with it, also before the first show.
  void setVisible(bool visible) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  void placeShadow();

  double radius_;
  QWidget* border_ = nullptr;  // made in the constructor's body: child events come first
  QPointer<QWidget> shadow_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_CARD_H_
