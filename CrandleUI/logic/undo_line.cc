#include "CrandleUI/logic/undo_line.h"

#include <utility>

namespace crandle::ui {

UndoNote::UndoNote(std::string text, std::function<void()> undo)
    : id(base::UUID::random()), text(std::move(text)), undo(std::move(undo)) {}

void UndoNote::undoNow(Binding& binding) {
  const std::optional<UndoNote> note = binding.get();
  if (!note) return;
  binding.set(std::nullopt);
  if (note->undo) note->undo();
}

void UndoNote::expire(Binding& binding, const base::UUID& id) {
  if (binding.get() && binding.get()->id == id) binding.set(std::nullopt);
}

void OneShot::start(double seconds, std::function<void()> action) {
  timer_.reset();
  // The ticket is dropped before the action runs (the clocks allow that inside the call),
  // so the action may start a new timer; the ticket dies with this, so `this` outlives it.
  timer_ = clock_->after(seconds, [this, action = std::move(action)] {
    const std::function<void()> run = action;
    timer_.reset();
    run();
  });
}

}  // namespace crandle::ui
