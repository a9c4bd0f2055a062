#ifndef TARVIK_TARVIK_SCREENS_ITEMS_MESSAGE_ALERT_H_
#define TARVIK_TARVIK_SCREENS_ITEMS_MESSAGE_ALERT_H_

// The model's one-line message as a window-modal alert over a host view, with Done: shown
// while the model holds a message, its text following a new one, closed when the message is
// cleared; Done clears it. Every window that can show the message hosts one, so a message
// raised from the settings window is seen there. The text is plain text. Main thread only.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <memory>

#include "Tarvik/model/tarvik_model.h"

namespace tarvik::screens {

class MessageAlert final : public QObject {
 public:
  // Owned by `host`.
  MessageAlert(QWidget* host, std::shared_ptr<TarvikModel> model);

  // The alert shown now, or null.
  QMessageBox* alert() const { return alert_; }

 private:
  void follow();

  QWidget* host_;
  std::weak_ptr<TarvikModel> model_;
  QPointer<QMessageBox> alert_;
  Observation observation_;
};

}  // namespace tarvik::screens

#endif  // TARVIK_TARVIK_SCREENS_ITEMS_MESSAGE_ALERT_H_
