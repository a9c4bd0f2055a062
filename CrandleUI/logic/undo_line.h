#ifndef TARVIK_CRANDLEUI_LOGIC_UNDO_LINE_H_
#define TARVIK_CRANDLEUI_LOGIC_UNDO_LINE_H_

// The undo line's rules apart from drawing: the note that offers to take an action back, the
// one-shot timer that clears it 6 s after its card came up, and the undo itself, which clears
// the note before it calls the note's way back (so that may store a new note at once).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CrandleUI/logic/clock.h"
#include "CrandleUI/logic/observed.h"
#include "base/uuid.h"

namespace crandle::ui {

struct UndoNote {
  static constexpr double kSeconds = 6.0;

  // Makes a fresh random id.
  UndoNote(std::string text, std::function<void()> undo);

  base::UUID id;
  std::string text;
  std::function<void()> undo;

  using Binding = Observed<std::optional<UndoNote>>;

  // Equal exactly when the ids are.
  friend bool operator==(const UndoNote& a, const UndoNote& b) { return a.id == b.id; }

  // Clears `binding`, then calls the undo of the note it held (nothing without one).
  static void undoNow(Binding& binding);
  // The timer's end for the note `id`: clears `binding` only while it still holds that note.
  static void expire(Binding& binding, const base::UUID& id);
};

// At most one pending timer on a clock. Dropping it (or its owner) cancels the timer.
class OneShot {
 public:
  explicit OneShot(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

  // Cancels a pending timer, then runs `action` once after `seconds`.
  void start(double seconds, std::function<void()> action);
  void cancel() { timer_.reset(); }
  bool pending() const { return timer_ != nullptr; }

 private:
  std::shared_ptr<Clock> clock_;
  std::unique_ptr<ClockTicket> timer_;
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_UNDO_LINE_H_
