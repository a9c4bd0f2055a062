#ifndef TARVIK_CRANDLEUI_LOGIC_COUNTED_CONFIRM_H_
#define TARVIK_CRANDLEUI_LOGIC_COUNTED_CONFIRM_H_

// A question asked before an action that touches several things at once. `ask` shows it (by
// storing it into the caller's pending value) only when it touches more than one thing, and
// runs the action at once otherwise. Answering always clears the pending value first, so the
// action may store a new question right away. The texts are the caller's, shown as written.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "CrandleUI/logic/observed.h"
#include "base/uuid.h"

namespace crandle::ui {

struct CountedConfirm {
  // Makes a fresh random id: two questions with equal texts are still two questions.
  CountedConfirm(std::int64_t count, std::string title, std::string line, std::string button,
                 bool returnConfirms, std::function<void()> run);

  base::UUID id;
  std::int64_t count;
  std::string title;
  std::string line;
  std::string button;
  bool returnConfirms;
  std::function<void()> run;

  using Pending = Observed<std::optional<CountedConfirm>>;

  // Stores this question into `pending` when `count` is above 1, else runs it at once and
  // leaves `pending` as it is.
  void ask(Pending& pending) const;

  // Cancel: clears `pending`.
  static void cancel(Pending& pending);
  // The confirming button: clears `pending`, then runs the question that was pending.
  static void confirm(Pending& pending);
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_COUNTED_CONFIRM_H_
