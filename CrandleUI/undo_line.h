#ifndef TARVIK_CRANDLEUI_UNDO_LINE_H_
#define TARVIK_CRANDLEUI_UNDO_LINE_H_

// Shows the undo note held in a caller's value (logic/undo_line.h) at the foot of a host view:
// a card of what just happened with an Undo button, at most 420 px wide, on the window's
// gradient under a soft shadow. A note's card is announced to screen readers when it comes
// up (not where the environment is offscreen) and goes 6 s later unless the value was
// cleared or holds another note by then; a note with another id is a new card with its own
// 6 s. Undo clears the value and then calls the note's undo. With `takesCommandZ` the card is
// its window's undo target, so the Edit menu's Undo (Ctrl+Z) undoes it unless the focus widget
// has an undo of its own (a text field keeps Ctrl+Z for its typing). A card set or cleared
// under the caller's animation fades in or out with it. With `reservesHeight`
// the host's layout keeps a 60 px band at its bottom at all times and the card sits in it;
// otherwise the card floats over the host, centred, 16 px above its bottom edge. The timer
// runs on the environment's clock and ends with the host. Texts are plain text. Main thread
// only.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "CrandleUI/logic/undo_line.h"

namespace crandle::ui {

class PillButton;
class PlainText;

// The card: the back arrow, the text on at most 2 lines and the Undo button.
class UndoCard final : public QWidget {
 public:
  static constexpr int kMaximumWidth = 420;
  static constexpr double kRadius = 18;

  UndoCard(const QString& text, std::function<void()> undo, QWidget* parent);

  PillButton* undoButton() const { return undo_; }
  PlainText* textLine() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PlainText* text_;
  PillButton* undo_;
};

class UndoLine final : public QWidget {
 public:
  static constexpr int kBand = 60;

  UndoLine(QWidget* host, std::shared_ptr<UndoNote::Binding> note, bool takesCommandZ,
           bool reservesHeight);

  // The card shown now; null without a note.
  UndoCard* card() const { return card_; }
  bool timerPending() const { return clock_.pending(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow(const std::optional<Animation>& animation);
  void layOut();

  QPointer<QWidget> host_;
  std::shared_ptr<UndoNote::Binding> note_;
  bool commandZ_;
  bool reserves_;
  OneShot clock_;
  std::optional<base::UUID> shownId_;
  QPointer<UndoCard> card_;
  std::unique_ptr<WatchTicket> watch_;
};

// Shows the notes of `note` at the foot of `host`; the line is a child of the host.
UndoLine* undoLine(QWidget* host, std::shared_ptr<UndoNote::Binding> note, bool takesCommandZ,
                   bool reservesHeight);

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_UNDO_LINE_H_
