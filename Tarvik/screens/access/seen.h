#ifndef TARVIK_TARVIK_SCREENS_ACCESS_SEEN_H_
#define TARVIK_TARVIK_SCREENS_ACCESS_SEEN_H_

// The camera's or microphone's latest sessions recorded while Tarvik ran: a section label, a
// card with one sentence per session (newest first, at most five) and the note on where they
// come from. Without a session it is hidden. It follows the model's use log. Main thread only.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "Tarvik/model/published.h"
#include "TarvikCore/access/use_log.h"

class QVBoxLayout;

namespace crandle::ui {
class Card;
class PlainText;
}  // namespace crandle::ui

namespace tarvik {
class AccessModel;
}

namespace tarvik::screens {

class Seen final : public QWidget {
  Q_OBJECT

 public:
  Seen(std::shared_ptr<AccessModel> model, UseLog::Device device, QWidget* parent = nullptr);

  // The sentences as drawn, newest first.
  const std::vector<crandle::ui::PlainText*>& sentences() const { return sentences_; }
  crandle::ui::Card* card() const { return card_; }

 private:
  void follow();

  std::weak_ptr<AccessModel> model_;
  UseLog::Device device_;
  crandle::ui::Card* card_ = nullptr;
  QVBoxLayout* cardColumn_ = nullptr;
  std::vector<std::string> shown_;
  std::vector<crandle::ui::PlainText*> sentences_;
  Observation watch_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ACCESS_SEEN_H_
