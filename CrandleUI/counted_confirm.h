#ifndef TARVIK_CRANDLEUI_COUNTED_CONFIRM_H_
#define TARVIK_CRANDLEUI_COUNTED_CONFIRM_H_

// Shows the question pending in a caller's value (logic/counted_confirm.h) over a host view:
// as a window-modal sheet over the host's window, or in place as a card over a scrim of black
// at 0.35 that takes every click and leaves the question alone. A question with another id
// replaces the one shown; clearing the value takes it away. Cancel (and Escape) clears the
// value; the confirming button (and Return, when the question says so) clears it and then
// runs the question. Keyboard focus stays inside the card, which assistive technologies see as
// modal. When the caller sets the value under an animation, the card fades in and out with it:
// in place as a picture, as a sheet by its window's opacity. Texts are plain text. Main thread
// only.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "CrandleUI/logic/counted_confirm.h"

namespace crandle::ui {

class DangerButton;
class PillButton;

// The card: title, line, Cancel and the confirming button, 380 px wide on the backdrop.
class ConfirmSheet final : public QWidget {
 public:
  static constexpr int kWidth = 380;

  ConfirmSheet(const CountedConfirm& confirm, std::function<void()> dismiss,
               std::function<void()> accept, QWidget* parent = nullptr);

  PillButton* cancelButton() const { return cancel_; }
  DangerButton* confirmButton() const { return confirm_; }
  // Clips the card to its 18 px rounded shape and strokes its edge (the in-place form).
  void setRounded(bool rounded);

  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* backdrop_;
  QWidget* edge_ = nullptr;
  PillButton* cancel_;
  DangerButton* confirm_;
  bool rounded_ = false;
};

// Attached to a host by `confirmCount`, owned by the host.
class ConfirmCount final : public QObject {
 public:
  ConfirmCount(QWidget* host, std::shared_ptr<CountedConfirm::Pending> pending, bool inPlace);
  ~ConfirmCount() override;

  // The card shown now, and its dialog or overlay; null while nothing is asked.
  ConfirmSheet* sheet() const { return sheet_; }
  QDialog* dialog() const { return dialog_; }
  QWidget* overlay() const { return overlay_; }

 private:
  void follow(const std::optional<Animation>& animation);
  void present(const CountedConfirm& question, const std::optional<Animation>& animation);
  void takeAway(const std::optional<Animation>& animation);

  QPointer<QWidget> host_;
  std::shared_ptr<CountedConfirm::Pending> pending_;
  bool inPlace_;
  std::optional<base::UUID> shownId_;
  QPointer<ConfirmSheet> sheet_;
  QPointer<QDialog> dialog_;
  QPointer<QWidget> overlay_;
  std::unique_ptr<WatchTicket> watch_;
};

// Shows the questions of `pending` over `host`.
ConfirmCount* confirmCount(QWidget* host, std::shared_ptr<CountedConfirm::Pending> pending,
                           bool inPlace);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_COUNTED_CONFIRM_H_
