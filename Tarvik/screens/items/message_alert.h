#ifndef TARVIK_TARVIK_SCREENS_ITEMS_MESSAGE_ALERT_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_MESSAGE_ALERT_H_

// The model's one-line message (`SharedModel::message`) as the kit's notice card of a failure, with
// Done, floating centred over a host view just above the band of its undo line: its first sentence
// as the title, the rest (where the message names a place) below it. Shown while the model holds a
// message, made anew for a new one, gone when the message is cleared; Done clears it. Every
// window that can show the message hosts one, so a message raised from the settings window is
// seen there. The text is plain text. Main thread only.

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <string>

#include "CrandleUI/notice_card.h"
#include "Tarvik/model/published.h"

namespace tarvik::screens {

class MessageAlert final : public QObject {
 public:
  // The card's widest; narrower hosts get a card 16 px in from each side.
  static constexpr double kWidest = 640;

  using Message = Published<std::optional<std::string>>;

  // Owned by `host`; takes its card with it. `message` is the model's (sharedField), followed
  // while the model lives.
  MessageAlert(QWidget* host, const std::shared_ptr<Message>& message);
  ~MessageAlert() override;

  // The card shown now, or null.
  crandle::ui::NoticeCard* card() const { return card_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();
  void place();

  QWidget* host_;
  std::weak_ptr<Message> message_;
  QPointer<crandle::ui::NoticeCard> card_;
  std::string shown_;
  Observation observation_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_MESSAGE_ALERT_H_
