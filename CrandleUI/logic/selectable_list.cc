/*
 * Turns a key press into at most one list action, from the layout for arrows and from the list's
 * state and the caller's actions for other keys. Two quiet answers differ: nullopt leaves the key
 * unhandled, while an action of kind none takes it without effect. Nothing here changes a list;
 * the action is only described.
 */
#include "CrandleUI/logic/selectable_list.h"

namespace crandle::ui {

std::optional<std::int64_t> ListLayout::verticalStep() const {
  switch (kind) {
    case Kind::grid:
      // A column count of 0 or less would otherwise stop Up and Down or reverse them.
      return columns >= 2 ? columns : 1;
    case Kind::column:
      return 1;
    case Kind::row:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int64_t> ListLayout::horizontalStep() const {
  if (kind == Kind::column) return std::nullopt;
  return 1;
}

namespace {

using Kind = ListKeyAction::Kind;

// Up and Left go back by the step; Ctrl jumps to that end instead.
ListKeyAction moveBy(std::int64_t step, const ListKeyPress& press) {
  // Only the sign of the step counts here: Up in a grid of 4 columns arrives as -4 and gives top =
  // true.
  if (press.command) return {Kind::moveToEnd, 0, step < 0, press.shift};
  return {Kind::move, step, false, press.shift};
}

std::optional<ListKeyAction> arrow(std::optional<std::int64_t> step, bool back,
                                   const ListKeyPress& press) {
  if (!step) return std::nullopt;
  return moveBy(back ? -*step : *step, press);
}

// An action once per press: a held key's repeats are handled and do nothing.
ListKeyAction once(Kind kind, const ListKeyPress& press) {
  return press.repeat ? ListKeyAction{} : ListKeyAction{kind};
}

}  // namespace

std::optional<ListKeyAction> listKeyAction(const ListKeyPress& press, const ListLayout& layout,
                                           const ListKeyState& state,
                                           const ListKeyCallers& callers) {
  switch (press.key) {
    case ListKey::up:
      return arrow(layout.verticalStep(), true, press);
    case ListKey::down:
      return arrow(layout.verticalStep(), false, press);
    case ListKey::left:
      return arrow(layout.horizontalStep(), true, press);
    case ListKey::right:
      return arrow(layout.horizontalStep(), false, press);
    case ListKey::a:
      if (!press.command) return std::nullopt;
      return ListKeyAction{press.shift ? Kind::selectNone : Kind::selectAll};
    case ListKey::space:
      // In a ticks list with a current row, Space does not fall through to the caller's onSpace,
      // even when that row cannot be toggled.
      if (state.ticks && state.hasCurrent)
        return state.currentSpaceable ? once(Kind::toggle, press) : ListKeyAction{};
      if (callers.onSpace) return once(Kind::onSpace, press);
      return std::nullopt;
    case ListKey::enter:
      if (callers.onReturn) return once(Kind::onReturn, press);
      return std::nullopt;
    case ListKey::erase:
      // Not passed through once, so a held key gives onDelete again on each repeat.
      if (callers.onDelete) return ListKeyAction{Kind::onDelete};
      return std::nullopt;
    case ListKey::escape:
      // With fewer than two rows selected, Escape passes on.
      if (!state.ticks && state.selectedCount >= 2) return once(Kind::selectNone, press);
      return std::nullopt;
    case ListKey::other:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace crandle::ui
