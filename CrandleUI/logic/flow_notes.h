#ifndef TARVIK_CRANDLEUI_LOGIC_FLOW_NOTES_H_
#define TARVIK_CRANDLEUI_LOGIC_FLOW_NOTES_H_

// What a family app's window offers after an action and asks before one: the undo line and
// the confirmation of an action that changes several things at once.

#include <cstdint>
#include <functional>
#include <string>

#include "base/uuid.h"

namespace crandle::ui {

// The undo line offered after an action the user can take back.
struct UndoNote {
  base::UUID id;
  std::string text;
  std::function<void()> undo;
};

// A question asked before an action that deletes or drops several things at once.
struct CountedConfirm {
  base::UUID id;
  std::int64_t count = 0;
  std::string title;
  std::string line;
  std::string button;
  bool returnConfirms = false;  // the Return key confirms
  std::function<void()> run;    // called when the user confirms
};

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_FLOW_NOTES_H_
