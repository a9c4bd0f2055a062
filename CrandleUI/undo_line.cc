/*
 * Keeps one undo card at the foot of a host in step with the note in a shared binding. A change of
 * the binding reaches follow, which drops the old card, builds the next one, has layOut place it
 * and starts its timer. The Undo button, the window's undo and the timer act on the binding and
 * not on the card, which goes when follow hears of the change. UndoLine itself paints just the
 * card's shadow, so it has to cover more than the card.
 */
#include "CrandleUI/undo_line.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/announce.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/glass_accessible.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/soft_shadow.h"
#include "CrandleUI/standard_menus.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// Serves as the card's left padding, as the gap kept on either side of it and as the floating
// card's distance from the host's bottom.
constexpr int kEdge = 16;
constexpr double kShadowBlur = 14;
constexpr QPointF kShadowOffset{0, 6};
// 14 px of blur plus 6 px of downward offset make 20, which fits in these 22; a larger shadow
// needs more room here.
constexpr int kShadowRoom = 22;  // blur and offset around the floating card

// The back arrow beside the text, hidden from assistive technologies.
class UndoArrow final : public QWidget {
 public:
  explicit UndoArrow(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSymbol(painter, "arrow.uturn.backward", QRectF(1, 1, 12, 12),
               tokenColor(UiEnv::accent(this).ink, this), true);
  }
};

}  // namespace

// UndoCard

UndoCard::UndoCard(const QString& text, std::function<void()> undo, QWidget* parent)
    : QWidget(parent) {
  setMaximumWidth(kMaximumWidth);
  setAccessibleName(text);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kEdge, 8, 8, 8);
  row->setSpacing(static_cast<int>(Space::m));
  auto* arrow = new UndoArrow(this);
  hideFromAccessibility(arrow);
  row->addWidget(arrow, 0, Qt::AlignVCenter);
  text_ = new PlainText(text, Fonts::body13, Ink::primary(), 2, Qt::AlignLeft, this);
  // The stretch of 1 gives the text the spare width and so keeps the button at the right edge.
  row->addWidget(text_, 1, Qt::AlignVCenter);
  row->addSpacing(static_cast<int>(Space::s));  // the filler's least width
  undo_ = new PillButton(QString::fromStdString(Copy::Doing::undo()), false, false, this);
  connect(undo_, &QAbstractButton::clicked, this, [undo = std::move(undo)] { undo(); });
  row->addWidget(undo_, 0, Qt::AlignVCenter);
}

void UndoCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(rect());
  QLinearGradient wash(box.topLeft(), box.bottomLeft());
  wash.setColorAt(0, tokenColor(Surface::windowTop(), this));
  wash.setColorAt(1, tokenColor(Surface::windowBottom(), this));
  painter.fillPath(roundedPath(box, kRadius), wash);
  painter.setPen(QPen(tokenColor(Surface::cardStroke(), this), 1));
  painter.drawPath(roundedPath(strokeInside(box), kRadius));
}

// UndoLine

UndoLine::UndoLine(QWidget* host, std::shared_ptr<UndoNote::Binding> note, bool takesCommandZ,
                   bool reservesHeight)
    : QWidget(host),
      host_(host),
      note_(std::move(note)),
      commandZ_(takesCommandZ),
      reserves_(reservesHeight),
      clock_(UiEnv::clock(host)) {
  // The band is added to the bottom margin the host has now, so 12 px becomes 72. It is added just
  // this once: a host that sets its margins later has to include the band itself.
  if (reserves_) {
    const QMargins margins = host->contentsMargins();
    host->setContentsMargins(margins.left(), margins.top(), margins.right(),
                             margins.bottom() + kBand);
  }
  host->installEventFilter(this);
  watch_ = note_->watch([this](const std::optional<Animation>& animation) { follow(animation); });
  // Shows a note that the binding may already hold, without animation.
  follow(std::nullopt);
}

void UndoLine::follow(const std::optional<Animation>& animation) {
  const std::optional<UndoNote>& note = note_->get();
  // Notes are told apart by id alone: the same id again leaves the card and its running timer as
  // they are, even if the text differs.
  if (note && shownId_ == note->id) return;
  shownId_.reset();
  clock_.cancel();
  // Has to come before the delete, while the line still holds the card that is to fade.
  if (animation && card_ && isVisible()) FadePicture::fadeOut(this, *animation, false);
  delete card_.data();
  if (!note) {
    layOut();
    return;
  }
  shownId_ = note->id;
  // The undo and timer closures hold the binding weakly, so they do not prolong its life and do
  // nothing once it is gone.
  std::weak_ptr<UndoNote::Binding> weak = note_;
  const auto undo = [weak] {
    if (auto binding = weak.lock()) UndoNote::undoNow(*binding);
  };
  card_ = new UndoCard(QString::fromStdString(note->text), undo, this);
  if (commandZ_) new UndoTarget(card_, undo);
  layOut();
  card_->show();
  show();
  raise();
  if (animation) FadePicture::fadeIn(this, *animation, false);
  if (!UiEnv::offscreen(this)) Announce::say(QString::fromStdString(note->text));
  // The id goes along so that a late expiry cannot clear a note that has since taken this one's
  // place.
  clock_.start(UndoNote::kSeconds, [weak, id = note->id] {
    if (auto binding = weak.lock()) UndoNote::expire(*binding, id);
  });
}

void UndoLine::layOut() {
  if (!host_) return;
  const QRect area = host_->rect();
  if (!card_) {
    setGeometry(reserves_ ? QRect(0, area.height() - kBand, area.width(), kBand) : QRect());
    hide();
    return;
  }
  const int room = area.width() - 2 * kEdge;
  // The card takes its preferred width within both limits: in a host 400 px wide the room is 368,
  // so a hint of 410 is cut to 368.
  const int width =
      std::clamp(card_->sizeHint().width(), 0, std::min(room, UndoCard::kMaximumWidth));
  // The text may wrap, so the height follows from the width; heightForWidth is negative where a
  // widget has no such dependence, and the size hint then decides.
  const int height =
      card_->heightForWidth(width) > 0 ? card_->heightForWidth(width) : card_->sizeHint().height();
  if (reserves_) {
    setGeometry(0, area.height() - kBand, area.width(), kBand);
    card_->setGeometry((area.width() - width) / 2, (kBand - height) / 2, width, height);
    return;
  }
  // In a 500 by 400 host, a 300 by 44 card lies at (100, 340). The line then covers (78, 318) at
  // 344 by 88, and the card sits at (22, 22) inside it.
  const QRect card((area.width() - width) / 2, area.height() - kEdge - height, width, height);
  const QRect around = card.adjusted(-kShadowRoom, -kShadowRoom, kShadowRoom, kShadowRoom);
  setGeometry(around);
  card_->setGeometry(card.translated(-around.topLeft()));
}

bool UndoLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) layOut();
  // The event is only observed, so the host still handles its own resize.
  return false;
}

void UndoLine::paintEvent(QPaintEvent*) {
  if (!card_) return;
  QPainter painter(this);
  const bool dark = UiEnv::appearance(this) == AppearanceMatch::dark;
  paintSoftShadow(painter, roundedPath(QRectF(card_->geometry()), UndoCard::kRadius),
                  QColor::fromRgbF(0, 0, 0, dark ? 0.4f : 0.14f), kShadowBlur, kShadowOffset);
}

UndoLine* undoLine(QWidget* host, std::shared_ptr<UndoNote::Binding> note, bool takesCommandZ,
                   bool reservesHeight) {
  return new UndoLine(host, std::move(note), takesCommandZ, reservesHeight);
}

}  // namespace crandle::ui
