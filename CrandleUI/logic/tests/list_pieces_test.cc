/*
 * Checks the logic behind a selectable list and its bulk bar without any window: arrow steps for
 * each layout, the action a key press leads to, and the bar's texts. A press goes with a layout, a
 * list state and the caller's available actions into listKeyAction, which may return an action.
 * applyListKeyAction then carries an action out on a selection, and listKeyState derives the state
 * from that selection and a predicate for tickable rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "CrandleUI/logic/bulk_bar.h"
#include "CrandleUI/logic/selectable_list.h"

namespace crandle::ui {
namespace {

using Kind = ListKeyAction::Kind;

// The last field marks a key that is being held down. It is false here, so the held cases in the
// table build their ListKeyPress directly.
ListKeyPress press(ListKey key, bool command = false, bool shift = false) {
  return {key, command, shift, false};
}

TEST(ListLayoutTest, StepsOfEachLayout) {
  struct Case {
    ListLayout layout;
    // An absent step means that the layout does not move along that axis at all, which is
    // different from a step of 1.
    std::optional<std::int64_t> vertical, horizontal;
  } cases[] = {
      {ListLayout::grid(4), 4, 1},          {ListLayout::grid(2), 2, 1},
      {ListLayout::grid(1), 1, 1},          {ListLayout::grid(0), 1, 1},
      {ListLayout::grid(-3), 1, 1},         {ListLayout::column(), 1, std::nullopt},
      {ListLayout::row(), std::nullopt, 1},
  };
  // A column count below one is treated as one: grid(0) and grid(-3) both give steps of 1 and 1. A
  // step of 0 or -3 would leave a down press standing still or moving backwards.
  for (const Case& c : cases) {
    EXPECT_EQ(c.layout.verticalStep(), c.vertical);
    EXPECT_EQ(c.layout.horizontalStep(), c.horizontal);
  }
}

TEST(ListKeyActionTest, TheKeyTable) {
  // The fields are, in order: whether the list uses ticks, whether there is a current row, whether
  // space may act on that row, and how many rows are selected.
  const ListKeyState highlightTwo{false, true, true, 2};
  const ListKeyState highlightOne{false, true, true, 1};
  const ListKeyState ticksOn{true, true, true, 0};
  const ListKeyState ticksBlocked{true, true, false, 0};
  const ListKeyState ticksNoCurrent{true, false, false, 0};
  const ListKeyCallers none;
  const ListKeyCallers all{true, true, true};
  struct Case {
    const char* name;
    ListKeyPress press;
    ListLayout layout;
    ListKeyState state;
    ListKeyCallers callers;
    // No value and Kind::none are different results. A return key without a caller action gives no
    // value, while space on a blocked row gives Kind::none, even though the caller has a space
    // action that could have been chosen.
    std::optional<ListKeyAction> action;
  } cases[] = {
      {"grid down", press(ListKey::down), ListLayout::grid(4), highlightOne, none,
       ListKeyAction{Kind::move, 4}},
      {"grid up", press(ListKey::up), ListLayout::grid(4), highlightOne, none,
       ListKeyAction{Kind::move, -4}},
      {"grid right", press(ListKey::right), ListLayout::grid(4), highlightOne, none,
       ListKeyAction{Kind::move, 1}},
      {"row up", press(ListKey::up), ListLayout::row(), highlightOne, none, std::nullopt},
      {"column left", press(ListKey::left), ListLayout::column(), highlightOne, none, std::nullopt},
      {"column right", press(ListKey::right), ListLayout::column(), highlightOne, none,
       std::nullopt},
      {"ctrl up", press(ListKey::up, true), ListLayout::column(), highlightOne, none,
       ListKeyAction{Kind::moveToEnd, 0, true, false}},
      {"ctrl shift down", press(ListKey::down, true, true), ListLayout::column(), highlightOne,
       none, ListKeyAction{Kind::moveToEnd, 0, false, true}},
      {"ctrl left in a row", press(ListKey::left, true), ListLayout::row(), highlightOne, none,
       ListKeyAction{Kind::moveToEnd, 0, true, false}},
      {"shift down", press(ListKey::down, false, true), ListLayout::column(), highlightOne, none,
       ListKeyAction{Kind::move, 1, false, true}},
      {"plain a", press(ListKey::a), ListLayout::column(), ticksOn, none, std::nullopt},
      {"ctrl a", press(ListKey::a, true), ListLayout::column(), ticksOn, none,
       ListKeyAction{Kind::selectAll}},
      {"ctrl shift a", press(ListKey::a, true, true), ListLayout::column(), ticksOn, none,
       ListKeyAction{Kind::selectNone}},
      {"space ticks", press(ListKey::space), ListLayout::column(), ticksOn, all,
       ListKeyAction{Kind::toggle}},
      {"space blocked row", press(ListKey::space), ListLayout::column(), ticksBlocked, all,
       ListKeyAction{Kind::none}},
      {"space no current", press(ListKey::space), ListLayout::column(), ticksNoCurrent, all,
       ListKeyAction{Kind::onSpace}},
      {"space no current, no action", press(ListKey::space), ListLayout::column(), ticksNoCurrent,
       none, std::nullopt},
      {"space highlight", press(ListKey::space), ListLayout::column(), highlightOne, all,
       ListKeyAction{Kind::onSpace}},
      {"return", press(ListKey::enter), ListLayout::column(), highlightOne, all,
       ListKeyAction{Kind::onReturn}},
      {"return without", press(ListKey::enter), ListLayout::column(), highlightOne, none,
       std::nullopt},
      {"delete", press(ListKey::erase), ListLayout::column(), highlightOne, all,
       ListKeyAction{Kind::onDelete}},
      {"delete without", press(ListKey::erase), ListLayout::column(), highlightOne, none,
       std::nullopt},
      {"escape two", press(ListKey::escape), ListLayout::column(), highlightTwo, none,
       ListKeyAction{Kind::selectNone}},
      {"escape one", press(ListKey::escape), ListLayout::column(), highlightOne, none,
       std::nullopt},
      {"escape ticks", press(ListKey::escape), ListLayout::column(),
       ListKeyState{true, true, true, 5}, none, std::nullopt},
      {"other", press(ListKey::other), ListLayout::column(), highlightTwo, all, std::nullopt},
      {"held space", ListKeyPress{ListKey::space, false, false, true}, ListLayout::column(),
       ticksOn, all, ListKeyAction{Kind::none}},
      {"held delete", ListKeyPress{ListKey::erase, false, false, true}, ListLayout::column(),
       ticksOn, all, ListKeyAction{Kind::onDelete}},
      {"held down", ListKeyPress{ListKey::down, false, false, true}, ListLayout::column(), ticksOn,
       all, ListKeyAction{Kind::move, 1}},
  };
  // Command with an arrow gives moveToEnd with step 0; its third field is true towards the start
  // (up, left) and false for down, and the fourth carries shift. Escape clears two highlighted
  // rows, but not one, and not five ticks. A held space does nothing, so a tick does not flip back
  // and forth, while held delete and arrows still act.
  for (const Case& c : cases) {
    // The case name goes into the failure message, as the loop alone would not tell which row of
    // the table failed.
    EXPECT_EQ(listKeyAction(c.press, c.layout, c.state, c.callers), c.action) << c.name;
  }
}

TEST(ListKeyActionTest, SpaceLooksAtTheCurrentRowsTickAndWhetherItMayBeTicked) {
  ListSelection<std::string> ticks(ListSelection<std::string>::Kind::ticks);
  ticks.update({"a", "b", "c"});
  // toggle takes no predicate, so b gets its tick although the predicate below refuses it.
  ticks.toggle("b");
  const auto tickable = [](const std::string& row) { return row != "b" && row != "c"; };
  ticks.set("b");
  // A ticked row counts as spaceable even when it may not be ticked, so that space can still take
  // the tick away. c is refused by the same predicate but has no tick, which makes it the opposite
  // case.
  EXPECT_TRUE(listKeyState<std::string>(ticks, tickable).currentSpaceable);  // ticked
  ticks.set("c");
  EXPECT_FALSE(listKeyState<std::string>(ticks, tickable).currentSpaceable);
  ASSERT_TRUE(applyListKeyAction<std::string>({Kind::selectAll}, ticks, tickable));
  // Select all adds a, skips c and leaves the existing tick on b, although b is not tickable.
  EXPECT_EQ(ticks.ordered(), (std::vector<std::string>{"a", "b"}));
  // The false result tells that onReturn was not carried out on the selection.
  EXPECT_FALSE(applyListKeyAction<std::string>({Kind::onReturn}, ticks, tickable));
}

TEST(BulkBarTextTest, LinesTitlesAndEnabling) {
  const BulkBarText none = BulkBarText::ticks(0, 12, std::nullopt, Untick::all);
  EXPECT_EQ(none.line, "0 of 12 ticked");
  // Unticking needs at least one tick: 0 of 12 disables it, 1 of 12 enables it.
  EXPECT_FALSE(none.canUntick);
  EXPECT_EQ(none.untickTitle, "Untick All");
  EXPECT_TRUE(BulkBarText::ticks(1, 12, std::nullopt, Untick::all).canUntick);
  // The size is added after a comma only when there is one, and Untick::shown changes the button's
  // title.
  const BulkBarText sized = BulkBarText::ticks(3, 10, "1.2 GB", Untick::shown);
  EXPECT_EQ(sized.line, "3 of 10 ticked, 1.2 GB");
  EXPECT_EQ(sized.untickTitle, "Untick All Shown");
  const BulkBarText selected = BulkBarText::selected(2);
  EXPECT_EQ(selected.line, "2 selected");
  // Two rows are selected, yet there is nothing to untick, because a selection has no ticks.
  EXPECT_FALSE(selected.canUntick);
  // The number of shown actions is capped at three: 5 and 4 both give 3, while 3 and 0 stay as
  // they are.
  EXPECT_EQ(BulkBarText::shownActions(5), 3u);
  EXPECT_EQ(BulkBarText::shownActions(4), 3u);
  EXPECT_EQ(BulkBarText::shownActions(3), 3u);
  EXPECT_EQ(BulkBarText::shownActions(0), 0u);
  // A size text is placed as it is, never read as a format.
  EXPECT_EQ(BulkBarText::ticks(1, 2, "%@", Untick::all).line, "1 of 2 ticked, %@");
}

}  // namespace
}  // namespace crandle::ui
