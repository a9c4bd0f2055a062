/*
 * Keeps a modal confirmation card on screen in step with a caller's pending value. ConfirmCount
 * watches that value: follow compares the question's id with the one on show, takeAway removes the
 * old card and present builds the next, in a dialog or in an overlay on the host. The buttons
 * don't touch these widgets; they cancel or confirm the pending value, and the watch which that
 * change sets off takes the card away. A card may thus be removed while its own button's click is
 * still being handled, so takeAway defers the deletion.
 */
#include "CrandleUI/counted_confirm.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/backdrop.h"
#include "CrandleUI/danger_button.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/soft_shadow.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/window_shortcuts.h"

namespace crandle::ui {
namespace {

constexpr double kCardRadius = 18;

// The scrim and the card over the host: every click stops here, Tab goes round the card.
class ConfirmOverlay final : public QWidget {
 public:
  explicit ConfirmOverlay(QWidget* host) : QWidget(host) {
    setGeometry(host->rect());
    host->installEventFilter(this);
  }
  ConfirmSheet* card = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.35f));
    if (card)
      paintSoftShadow(painter, roundedPath(QRectF(card->geometry()), kCardRadius),
                      QColor::fromRgbF(0, 0, 0, 0.35f), 18, QPointF(0, 8));
  }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void wheelEvent(QWheelEvent* event) override { event->accept(); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) layOut();
    return false;
  }
  // layOut sets this widget's geometry and so can come back here; the second pass finds the
  // rectangle unchanged, which sends no further resize event.
  void resizeEvent(QResizeEvent*) override { layOut(); }
  // Moves the focus round the card's visible tab stops, wrapping at both ends. With two stops,
  // forward from index 1 gives 2 % 2 = 0, and back from index 0 gives -1, which the added count
  // turns into 1. When none of the stops has the focus, either direction goes to the first.
  bool focusNextPrevChild(bool next) override {
    if (!card) return false;
    QList<QWidget*> stops;
    for (QWidget* child : card->findChildren<QWidget*>())
      if (child->focusPolicy() & Qt::TabFocus && child->isVisibleTo(card)) stops << child;
    if (stops.isEmpty()) return true;
    const qsizetype at = stops.indexOf(focusWidget());
    const qsizetype count = stops.size();
    stops[((at < 0 ? 0 : at + (next ? 1 : -1)) % count + count) % count]->setFocus(
        next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

 public:
  void layOut() {
    if (auto* host = parentWidget()) setGeometry(host->rect());
    if (!card) return;
    // The card keeps its hinted size and is centred: in a host 800 wide, a card of 380 starts at
    // (800 - 380) / 2 = 210. In a host narrower than the card the offset is negative and the card
    // runs over both sides.
    const QSize size = card->sizeHint();
    card->setGeometry(
        QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
  }
};

// The in-place card and the sheet's dialog are modal to assistive technologies.
class ModalAccessible final : public QAccessibleWidget {
 public:
  explicit ModalAccessible(QWidget* widget, QAccessible::Role role)
      : QAccessibleWidget(widget, role) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = true;
    return state;
  }
};

class ConfirmDialog final : public QDialog {
 public:
  explicit ConfirmDialog(QWidget* parent) : QDialog(parent) {}
};

// Qt offers its factories the objects it needs an interface for. These classes declare no
// Q_OBJECT, so the class name passed in isn't theirs and the type is found by dynamic_cast; null
// leaves the object to other factories.
QAccessibleInterface* confirmAccessible(const QString&, QObject* object) {
  if (auto* overlay = dynamic_cast<ConfirmOverlay*>(object))
    return new ModalAccessible(overlay, QAccessible::Dialog);
  if (auto* dialog = dynamic_cast<ConfirmDialog*>(object))
    return new ModalAccessible(dialog, QAccessible::Dialog);
  return nullptr;
}

QString copyText(const std::string& text) { return QString::fromStdString(text); }

// The in-place card's edge, over everything the card holds.
class ConfirmEdge final : public QWidget {
 public:
  explicit ConfirmEdge(QWidget* card) : QWidget(card) {
    // The edge covers the whole card and would otherwise catch the clicks meant for the buttons
    // below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tokenColor(Surface::cardStroke(), this), 1));
    painter.drawPath(roundedPath(strokeInside(QRectF(rect())), kCardRadius));
  }
};

// Fades a window in (from 0 once shown) or out (to 0, then `done`) by its opacity, on its
// environment's clock; goes with the window.
class WindowFade final : public QObject {
 public:
  static void run(QWidget* window, const Animation& animation, bool in,
                  std::function<void()> done = {}) {
    new WindowFade(window, animation, in, std::move(done));
  }

 private:
  WindowFade(QWidget* window, const Animation& animation, bool in, std::function<void()> done)
      : QObject(window),
        window_(window),
        clock_(UiEnv::clock(window)),
        opacity_(in ? 0 : 1),
        done_(std::move(done)) {
    opacity_.moveTo(in ? 1 : 0, animation, clock_->now());
    // The first value is set at once, not at the next frame; if nothing is left to move, the fade
    // ends here and `done` runs inside the constructor.
    frame();
  }

  void frame() {
    window_->setWindowOpacity(opacity_.value(clock_->now()));
    if (opacity_.moving(clock_->now())) {
      if (!frames_) frames_ = clock_->everyFrame([this] { frame(); });
      return;
    }
    frames_.reset();
    // Moved to a local and called last, so no member is read after `done` has run.
    const std::function<void()> done = std::move(done_);
    deleteLater();
    if (done) done();
  }

  QWidget* window_;
  std::shared_ptr<Clock> clock_;
  Tween opacity_;
  std::function<void()> done_;
  std::unique_ptr<ClockTicket> frames_;
};

}  // namespace

// ConfirmSheet

ConfirmSheet::ConfirmSheet(const CountedConfirm& confirm, std::function<void()> dismiss,
                           std::function<void()> accept, QWidget* parent)
    : QWidget(parent), backdrop_(new Backdrop(this)) {
  setFixedWidth(kWidth);
  auto* stack = new QVBoxLayout(this);
  const int pad = static_cast<int>(Space::xl);
  stack->setContentsMargins(pad, pad, pad, pad);
  stack->setSpacing(static_cast<int>(Space::s));
  stack->addWidget(new PlainText(QString::fromStdString(confirm.title), Fonts::headline15,
                                 Ink::primary(), 0, Qt::AlignLeft, this));
  stack->addWidget(new PlainText(QString::fromStdString(confirm.line), Fonts::body13,
                                 Ink::secondary(), 0, Qt::AlignLeft, this));
  stack->addSpacing(static_cast<int>(Space::m));
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(static_cast<int>(Space::s));
  buttons->addStretch();
  cancel_ = new PillButton(copyText(Copy::Doing::cancel()), false, false, this);
  confirm_ = new DangerButton(QString::fromStdString(confirm.button), this);
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(cancel_), static_cast<QAbstractButton*>(confirm_)}) {
    button->setFocusPolicy(Qt::StrongFocus);
    buttons->addWidget(button);
  }
  stack->addLayout(buttons);
  connect(cancel_, &QAbstractButton::clicked, this, [dismiss] { dismiss(); });
  connect(confirm_, &QAbstractButton::clicked, this, [accept] { accept(); });
  // Keys go through click(), which does nothing on a disabled button, so a dialog fading out
  // disabled can't be answered again.
  windowShortcuts(this, Qt::Key_Escape, Qt::NoModifier, [this] { cancel_->click(); });
  if (confirm.returnConfirms)
    windowShortcuts(this, Qt::Key_Return, Qt::NoModifier, [this] { confirm_->click(); });
}

void ConfirmSheet::setRounded(bool rounded) {
  rounded_ = rounded;
  if (rounded && !edge_) edge_ = new ConfirmEdge(this);
  if (!rounded) delete std::exchange(edge_, nullptr);
  // The handler ignores its argument, so calling it directly applies the mask and places the edge
  // without waiting for a real resize.
  resizeEvent(nullptr);
}

QSize ConfirmSheet::sizeHint() const { return QSize(kWidth, layout()->heightForWidth(kWidth)); }

void ConfirmSheet::resizeEvent(QResizeEvent*) {
  backdrop_->setGeometry(rect());
  backdrop_->lower();
  if (rounded_)
    backdrop_->setMask(
        QRegion(roundedPath(QRectF(rect()), kCardRadius).toFillPolygon().toPolygon()));
  else
    backdrop_->clearMask();
  if (edge_) {
    edge_->setGeometry(rect());
    edge_->raise();
  }
}

// ConfirmCount

ConfirmCount::ConfirmCount(QWidget* host, std::shared_ptr<CountedConfirm::Pending> pending,
                           bool inPlace)
    : QObject(host), host_(host), pending_(std::move(pending)), inPlace_(inPlace) {
  // A local static installs the factory once per process, however many hosts ask.
  static const bool installed = [] {
    QAccessible::installFactory(confirmAccessible);
    return true;
  }();
  (void)installed;
  watch_ =
      pending_->watch([this](const std::optional<Animation>& animation) { follow(animation); });
  follow(std::nullopt);
}

// The dialog is a child of the host's window, not of this object, so it has to be deleted here;
// the pointer is null if the dialog is already gone.
ConfirmCount::~ConfirmCount() { delete dialog_.data(); }

void ConfirmCount::follow(const std::optional<Animation>& animation) {
  const std::optional<CountedConfirm>& question = pending_->get();
  // A change that keeps the id leaves the card as it is, even if its texts differ.
  if (question && shownId_ == question->id) return;
  // A question replaced goes at once; the new one, or the end of asking, takes the animation.
  takeAway(question ? std::nullopt : animation);
  if (question) present(*question, animation);
}

void ConfirmCount::present(const CountedConfirm& question,
                           const std::optional<Animation>& animation) {
  if (!host_) return;
  shownId_ = question.id;
  // The card's buttons answer through the pending value, whatever question it holds then.
  std::weak_ptr<CountedConfirm::Pending> weak = pending_;
  // The weak pointer keeps the card from prolonging the life of the caller's value; once that is
  // gone, the buttons do nothing.
  const auto dismiss = [weak] {
    if (auto pending = weak.lock()) CountedConfirm::cancel(*pending);
  };
  const auto accept = [weak] {
    if (auto pending = weak.lock()) CountedConfirm::confirm(*pending);
  };
  if (!inPlace_) {
    auto* dialog = new ConfirmDialog(host_->window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAccessibleName(QString::fromStdString(question.title));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    sheet_ = new ConfirmSheet(question, dismiss, accept, dialog);
    layout->addWidget(sheet_);
    dialog->setFixedSize(sheet_->sizeHint());
    // Closed by the desktop: the question is answered as by Cancel.
    connect(dialog, &QDialog::rejected, this, [this, id = question.id] {
      // The id check stops a late close of this dialog from cancelling a question that has since
      // taken its place.
      if (pending_->get() && pending_->get()->id == id) CountedConfirm::cancel(*pending_);
    });
    dialog_ = dialog;
    dialog->show();
    if (animation) WindowFade::run(dialog, *animation, true);
    sheet_->cancelButton()->setFocus();
    return;
  }
  auto* overlay = new ConfirmOverlay(host_);
  sheet_ = new ConfirmSheet(question, dismiss, accept, overlay);
  sheet_->setRounded(true);
  overlay->card = sheet_;
  overlay->layOut();
  overlay_ = overlay;
  overlay->show();
  overlay->raise();
  QPointer<ConfirmSheet> card = sheet_;
  const auto focusCard = [card] {
    if (card) card->cancelButton()->setFocus();
  };
  if (animation) {
    FadePicture::fadeIn(overlay, *animation, true, focusCard);
    return;
  }
  focusCard();
}

void ConfirmCount::takeAway(const std::optional<Animation>& animation) {
  // The records are cleared before anything fades, so the accessors report nothing asked while the
  // old card is still on its way out, and the same id can be presented again.
  shownId_.reset();
  sheet_.clear();
  if (dialog_) {
    QDialog* dialog = dialog_.data();
    dialog_.clear();
    // Without this, closing the dialog during its fade would still reach the `rejected` handler.
    dialog->disconnect(this);
    const auto close = [dialog] {
      dialog->hide();
      dialog->deleteLater();
    };
    if (!animation || !dialog->isVisible()) return close();
    // Answered already: it only fades, and takes no more keys or clicks.
    dialog->setEnabled(false);
    WindowFade::run(dialog, *animation, false, close);
    return;
  }
  if (!overlay_) return;
  auto* overlay = static_cast<ConfirmOverlay*>(overlay_.data());
  overlay_.clear();
  // Runs while the overlay is still visible with its card; the fade works on a picture, so the
  // overlay itself can go right after.
  if (animation && overlay->isVisible()) FadePicture::fadeOut(overlay, *animation, false);
  // Until the deferred deletion the overlay still hears the host's resizes; without a card it no
  // longer lays one out.
  overlay->card = nullptr;
  overlay->hide();
  overlay->deleteLater();
}

ConfirmCount* confirmCount(QWidget* host, std::shared_ptr<CountedConfirm::Pending> pending,
                           bool inPlace) {
  return new ConfirmCount(host, std::move(pending), inPlace);
}

}  // namespace crandle::ui
