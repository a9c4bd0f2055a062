#ifndef TARVIK_CRANDLEUI_SUGGESTION_CARD_H_
#define TARVIK_CRANDLEUI_SUGGESTION_CARD_H_

// The card of one suggested item on a task screen: a tick box (or, without a tick, the item's
// symbol in the accent's ink), the title with the size rolling in at the trailing end, the
// reason wrapped onto as many lines as it needs, an optional one-line detail cut at its end,
// an optional busy line with a pulsing dot, and an optional quiet pill button that opens the
// item, in a Surface.card rounded rectangle (14) with a 1 px Surface.cardStroke edge. The card
// keeps no state: presses call the owner's actions, and the owner makes the card again with
// the new tick state. It is one accessible element, "<title>[, <size>]. <reason>", that holds
// the tick box and the button. Texts are plain text. Main thread only.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "CrandleKit/lists/tick_state.h"

class QSpacerItem;

namespace crandle::ui {

class ClippedText;
class PillButton;
class RollingNumber;
class TickBox;

class SuggestionCard final : public QWidget {
 public:
  struct Tick {
    TickState state = TickState::off;
    bool enabled = true;
    std::optional<QString> label;  // the card's title when absent
    std::function<void()> toggle;
  };

  SuggestionCard(const QString& title, std::optional<std::int64_t> size, const QString& reason,
                 std::optional<QString> detail, std::string symbol, std::optional<QString> busy,
                 std::optional<QString> openTitle, bool chevron, std::optional<Tick> tick,
                 std::function<void()> open, QWidget* parent = nullptr);

  // Each is null when the card does not show it.
  TickBox* tickBox() const { return tickBox_; }
  PillButton* openButton() const { return openButton_; }
  RollingNumber* sizeNumber() const { return size_; }
  ClippedText* detailLine() const { return detail_; }
  ClippedText* busyLine() const { return busy_; }
  QWidget* busyDot() const { return busyDot_; }
  ClippedText* titleLabel() const { return title_; }
  ClippedText* reasonLabel() const { return reason_; }
  // Where the symbol is drawn; nothing with a tick.
  std::optional<QRectF> symbolRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
  QSpacerItem* symbolSlot_ = nullptr;
  TickBox* tickBox_ = nullptr;
  PillButton* openButton_ = nullptr;
  RollingNumber* size_ = nullptr;
  ClippedText* detail_ = nullptr;
  ClippedText* busy_ = nullptr;
  QWidget* busyDot_ = nullptr;
  ClippedText* title_;
  ClippedText* reason_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_SUGGESTION_CARD_H_
