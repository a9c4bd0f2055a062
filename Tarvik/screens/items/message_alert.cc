#include "Tarvik/screens/items/message_alert.h"

#include "Tarvik/screens/items/qt_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {

MessageAlert::MessageAlert(QWidget* host, std::shared_ptr<TarvikModel> model)
    : QObject(host), host_(host), model_(model) {
  observation_ = model->message.observe([this](const auto&) { follow(); });
  follow();
}

void MessageAlert::follow() {
  auto model = model_.lock();
  if (!model) return;
  const std::optional<std::string>& message = *model->message;
  if (!message) {
    if (alert_) alert_->close();
    return;
  }
  if (alert_) {
    alert_->setText(qText(*message));
    return;
  }
  auto* alert = new QMessageBox(host_);
  alert->setWindowModality(Qt::WindowModal);
  alert->setTextFormat(Qt::PlainText);
  alert->setText(qText(*message));
  alert->addButton(qText(Words::done()), QMessageBox::AcceptRole);
  alert->setAttribute(Qt::WA_DeleteOnClose);
  connect(alert, &QDialog::finished, this, [this] {
    auto held = model_.lock();
    if (held && held->message->has_value()) held->message.set(std::nullopt);
  });
  alert_ = alert;
  alert->open();
}

}  // namespace tarvik::screens
