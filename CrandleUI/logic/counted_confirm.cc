/*
 * Keeps at most one question in the caller's pending value: `ask` stores a copy of itself there or
 * runs at once, and `cancel` and `confirm` empty it.
 */
#include "CrandleUI/logic/counted_confirm.h"

#include <utility>

namespace crandle::ui {

CountedConfirm::CountedConfirm(std::int64_t count, std::string title, std::string line,
                               std::string button, bool returnConfirms, std::function<void()> run)
    : id(base::UUID::random()),
      count(count),
      title(std::move(title)),
      line(std::move(line)),
      button(std::move(button)),
      returnConfirms(returnConfirms),
      run(std::move(run)) {}

void CountedConfirm::ask(Pending& pending) const {
  // A count of 0 or 1 runs directly; an empty `run` is skipped.
  if (count > 1) {
    pending.set(*this);
  } else if (run) {
    run();
  }
}

void CountedConfirm::cancel(Pending& pending) { pending.set(std::nullopt); }

void CountedConfirm::confirm(Pending& pending) {
  // Copied out first, because clearing the pending value discards the stored question and its
  // action.
  const std::optional<CountedConfirm> question = pending.get();
  if (!question) return;
  pending.set(std::nullopt);
  if (question->run) question->run();
}

}  // namespace crandle::ui
