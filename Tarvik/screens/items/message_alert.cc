/*
 * Keeps at most one notice card over the host in step with an observed optional message. Each
 * change runs follow, which drops an outdated card and builds one for a new text; place positions
 * it then and on each resize of the host. The field is held weakly, so neither the alert nor its
 * card keeps it alive.
 */
#include "Tarvik/screens/items/message_alert.h"

#include <QEvent>
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "CrandleUI/undo_line.h"
#include "Tarvik/screens/items/qt_text.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

constexpr int kSide = 16;

// The first sentence of a text, and what follows it, if anything.
std::pair<std::string, std::optional<std::string>> firstSentence(const std::string& text) {
  // "Disk full. Free some space" gives "Disk full." and "Free some space"; a full stop at the very
  // end has no space after it, so the whole text is the title.
  const std::size_t end = text.find(". ");
  if (end == std::string::npos) return {text, std::nullopt};
  return {text.substr(0, end + 1), text.substr(end + 2)};
}

}  // namespace

MessageAlert::MessageAlert(QWidget* host, const std::shared_ptr<Message>& message)
    : QObject(host), host_(host), message_(message) {
  host_->installEventFilter(this);
  observation_ = message->observe([this](const auto&) { follow(); });
  follow();
}

MessageAlert::~MessageAlert() { delete card_.data(); }

void MessageAlert::follow() {
  const auto field = message_.lock();
  if (!field) return;
  const std::optional<std::string>& message = **field;
  if (card_ && (!message || *message != shown_)) {
    // Done can lead here from the card's own click, so the card is deleted later, not at once.
    // `card_` is cleared by hand because the QPointer stays set until that deletion, and the check
    // below would then build no new card.
    card_->hide();
    card_->deleteLater();
    card_ = nullptr;
  }
  if (!message || card_) return;
  shown_ = *message;
  // A host 500 wide gives 500 - 32 = 468, one 800 wide gives 640; below 32 the result is negative
  // and is raised to 0 when passed on.
  const double width = std::min(kWidest, static_cast<double>(host_->width() - 2 * kSide));
  const auto [title, rest] = firstSentence(*message);
  card_ = new crandle::ui::NoticeCard(
      crandle::ui::NoticeOutcome::failed, std::nullopt, qText(title),
      rest ? std::optional(qText(*rest)) : std::nullopt, std::nullopt, std::nullopt,
      {{.title = Words::done(),
        .prominent = true,
        .run =
            [weak = message_] {
              if (auto held = weak.lock(); held && (*held)->has_value()) held->set(std::nullopt);
            }}},
      std::max(width, 0.0), host_);
  place();
  card_->show();
  card_->raise();
}

void MessageAlert::place() {
  if (!card_) return;
  const QSize size = card_->sizeHint();
  card_->setGeometry((host_->width() - size.width()) / 2,
                     host_->height() - crandle::ui::UndoLine::kBand - size.height(), size.width(),
                     size.height());
}

bool MessageAlert::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) place();
  return QObject::eventFilter(watched, event);
}

}  // namespace tarvik::screens
