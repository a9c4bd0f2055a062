#ifndef TARVIK_CRANDLEUI_LOGIC_SELECTABLE_LIST_H_
#define TARVIK_CRANDLEUI_LOGIC_SELECTABLE_LIST_H_

// The keys of a list walked from the keyboard, apart from any toolkit: which key presses a
// list handles, and the one ListSelection operation (or caller's action) each one does. A
// key it does not handle passes on to the enclosing views, the menus and the window.

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "CrandleKit/lists/list_selection.h"

namespace crandle::ui {

// How the caller lays the rows out, which decides what the arrow keys do.
struct ListLayout {
  enum class Kind { grid, column, row };
  Kind kind = Kind::column;
  std::int64_t columns = 1;  // grid only

  static ListLayout grid(std::int64_t columns) { return {Kind::grid, columns}; }
  static ListLayout column() { return {Kind::column, 1}; }
  static ListLayout row() { return {Kind::row, 1}; }

  // The step of Up and Down (the column count of a grid of 2 or more, else 1) and of Left and
  // Right (1); nothing where the layout has no such direction.
  std::optional<std::int64_t> verticalStep() const;
  std::optional<std::int64_t> horizontalStep() const;

  friend bool operator==(const ListLayout&, const ListLayout&) = default;
};

enum class ListKey { up, down, left, right, a, space, enter, erase, escape, other };

struct ListKeyPress {
  ListKey key = ListKey::other;
  bool command = false;  // Ctrl on Linux
  bool shift = false;
  bool repeat = false;  // an auto-repeat of a key held down
};

// What a handled key does. `none` is handled but does nothing.
struct ListKeyAction {
  enum class Kind {
    none,
    move,
    moveToEnd,
    toggle,
    selectAll,
    selectNone,
    onReturn,
    onDelete,
    onSpace
  };
  Kind kind = Kind::none;
  std::int64_t step = 0;  // move
  bool top = false;       // moveToEnd
  bool extend = false;    // move, moveToEnd

  friend bool operator==(const ListKeyAction&, const ListKeyAction&) = default;
};

// Which of the caller's actions exist.
struct ListKeyCallers {
  bool onReturn = false;
  bool onDelete = false;
  bool onSpace = false;
};

// The list's state that the keys look at.
struct ListKeyState {
  bool ticks = false;  // a `ticks` list, not a highlight
  bool hasCurrent = false;
  bool currentSpaceable = false;  // the current row is tickable or already ticked
  std::size_t selectedCount = 0;
};

// The action of a key press, or nothing when the list does not handle it. Space, Return and
// Escape act once per press: their auto-repeats are handled and do nothing.
std::optional<ListKeyAction> listKeyAction(const ListKeyPress& press, const ListLayout& layout,
                                           const ListKeyState& state,
                                           const ListKeyCallers& callers);

template <class Row>
ListKeyState listKeyState(const ListSelection<Row>& selection,
                          const std::function<bool(const Row&)>& tickable) {
  ListKeyState state;
  state.ticks = selection.kind() == ListSelection<Row>::Kind::ticks;
  state.hasCurrent = selection.current().has_value();
  state.currentSpaceable =
      state.hasCurrent &&
      (tickable(*selection.current()) || selection.selected().contains(*selection.current()));
  state.selectedCount = selection.selected().size();
  return state;
}

// Applies a selection operation of `action` to `selection`; answers whether it was one (the
// caller's actions and `none` change nothing here).
template <class Row>
bool applyListKeyAction(const ListKeyAction& action, ListSelection<Row>& selection,
                        const std::function<bool(const Row&)>& tickable) {
  using Kind = ListKeyAction::Kind;
  switch (action.kind) {
    case Kind::move:
      selection.move(action.step, action.extend);
      return true;
    case Kind::moveToEnd:
      selection.moveToEnd(action.top, action.extend);
      return true;
    case Kind::toggle:
      if (selection.current()) selection.toggle(*selection.current());
      return true;
    case Kind::selectAll:
      selection.selectAll(tickable);
      return true;
    case Kind::selectNone:
      selection.selectNone();
      return true;
    default:
      return false;
  }
}

}  // namespace crandle::ui

#endif  // TARVIK_CRANDLEUI_LOGIC_SELECTABLE_LIST_H_
