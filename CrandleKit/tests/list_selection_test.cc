// List selection as sequences of operations over rows a to e, checked against the rows,
// current row and selection they should leave (and, where it matters, the anchor, seen
// through a following shift-click).

#include "CrandleKit/lists/list_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "CrandleKit/lists/tick_state.h"

namespace crandle {
namespace {

using Selection = ListSelection<std::string>;
using Kind = Selection::Kind;
using Step = std::function<void(Selection&)>;
using Rows = std::vector<std::string>;
using Set = std::unordered_set<std::string>;

// Drives a selection through small steps and compares the state they leave. Each helper below
// wraps one operation in a function object, so that a case can be written as a list of steps and
// replayed on any selection. Later tests check removal against update, and equality by way of the
// anchor, the row from which a shift-click measures its range. The anchor is not read directly, so
// a case makes it visible by ending in a shift-click.
const Rows kRows{"a", "b", "c", "d", "e"};

Step update(Rows rows) {
  // The rows are captured by value, because the step runs long after the helper's argument is gone
  // and may run more than once.
  return [rows](Selection& s) { s.update(rows); };
}
Step click(std::string row) {
  // The two flags are shift and then command; the three click helpers differ only in these.
  return [row](Selection& s) { s.click(row, false, false); };
}
Step shiftClick(std::string row, bool command = false) {
  return [row, command](Selection& s) { s.click(row, true, command); };
}
Step commandClick(std::string row) {
  return [row](Selection& s) { s.click(row, false, true); };
}
Step toggle(std::string row) {
  return [row](Selection& s) { s.toggle(row); };
}
Step move(std::int64_t step, bool extend = false) {
  return [step, extend](Selection& s) { s.move(step, extend); };
}
Step moveToEnd(bool top, bool extend = false) {
  return [top, extend](Selection& s) { s.moveToEnd(top, extend); };
}
Step set(std::string row) {
  return [row](Selection& s) { s.set(row); };
}
const Step invert = [](Selection& s) { s.invert(); };
const Step selectNone = [](Selection& s) { s.selectNone(); };
// The filter accepts every row, so this selects the whole list.
const Step selectEverything = [](Selection& s) {
  s.selectAll([](const std::string&) { return true; });
};

struct Case {
  std::string name;
  Kind kind;
  std::vector<Step> steps;
  // Empty when no row is current, as on a list without rows.
  std::optional<std::string> current;
  Set selected;
  // Left out, the order is not checked; an empty Rows demands that no listed row is selected. The
  // case of ticks that survive needs the difference: "x" stays ticked after leaving the list, yet
  // it is missing from the ordered rows.
  std::optional<Rows> ordered = {};  // checked when given
};

TEST(ListSelectionTest, OperationSequences) {
  // In a highlight list the current row is normally selected too, so the first update selects "a";
  // in a tick list moving and ticking are separate, and the same update ticks nothing. Ranges
  // differ as well. A second shift-click in a highlight list replaces the first range: from anchor
  // "b", going to "d" and then to "a" leaves "a" and "b". In a tick list the range joins the ticks
  // already there, so "e" stays ticked beside "b" to "d".
  const std::vector<Case> cases = {
      {"highlight update selects the first row",
       Kind::highlight,
       {update({"a", "b", "c"})},
       "a",
       {"a"},
       Rows{"a"}},
      {"ticks update ticks nothing", Kind::ticks, {update({"a", "b", "c"})}, "a", {}},
      {"shift-click extends from the anchor",
       Kind::highlight,
       {update(kRows), click("b"), shiftClick("d")},
       "d",
       {"b", "c", "d"},
       Rows{"b", "c", "d"}},
      {"a further shift-click measures from the same anchor",
       Kind::highlight,
       {update(kRows), click("b"), shiftClick("d"), shiftClick("a")},
       "a",
       {"a", "b"}},
      {"shift with command is a shift-click",
       Kind::highlight,
       {update(kRows), click("b"), shiftClick("d", true)},
       "d",
       {"b", "c", "d"}},
      {"command-click on the only selected row keeps it",
       Kind::highlight,
       {update(kRows), click("c"), commandClick("c"), shiftClick("d")},
       "d",
       {"c", "d"}},
      {"command-click removes one of several, focus to the nearest earlier",
       Kind::highlight,
       {update(kRows), click("b"), shiftClick("d"), commandClick("c")},
       "b",
       {"b", "d"}},
      {"command-click moves the anchor to the new current row",
       Kind::highlight,
       {update(kRows), click("b"), shiftClick("d"), commandClick("c"), shiftClick("e")},
       "e",
       {"b", "c", "d", "e"}},
      {"command-click adds a row",
       Kind::highlight,
       {update(kRows), click("a"), commandClick("d")},
       "d",
       {"a", "d"}},
      {"invert swaps and focuses the first selected",
       Kind::highlight,
       {update({"a", "b", "c"}), invert, shiftClick("c")},
       "c",
       {"b", "c"}},
      {"update keeps the selected rows that stay",
       Kind::highlight,
       {update({"a", "b", "c"}), shiftClick("b"), update({"b", "c"})},
       "b",
       {"b"}},
      {"update away from the current row starts over",
       Kind::highlight,
       {update({"a", "b", "c"}), update({"b", "c"}), shiftClick("c")},
       "c",
       {"b", "c"}},
      {"update to no rows empties everything",
       Kind::highlight,
       {update({"a", "b", "c"}), update({})},
       std::nullopt,
       {}},
      {"ticks shift-click adds to the ticks",
       Kind::ticks,
       {update(kRows), toggle("e"), set("b"), shiftClick("d")},
       "d",
       {"b", "c", "d", "e"}},
      {"ticks survive rows that leave",
       Kind::ticks,
       {update({"x", "a", "b"}), toggle("x"), update({"a", "b"})},
       "a",
       {"x"},
       Rows{}},
      {"toggling twice restores the ticks",
       Kind::ticks,
       {update(kRows), toggle("a"), toggle("c"), toggle("c")},
       "c",
       {"a"}},
      {"ticks: plain moves leave the ticks",
       Kind::ticks,
       {update(kRows), toggle("a"), move(2), click("e"), set("d")},
       "d",
       {"a"}},
      {"ticks: extending moves add the rows",
       Kind::ticks,
       {update(kRows), move(2, true)},
       "c",
       {"a", "b", "c"}},
      {"a move down past the end stays on the last row",
       Kind::highlight,
       {update(kRows), moveToEnd(false), move(1)},
       "e",
       {"e"}},
      {"a move up past the start goes to the first row",
       Kind::highlight,
       {update(kRows), moveToEnd(false), move(-10)},
       "a",
       {"a"}},
      {"huge steps saturate",
       Kind::highlight,
       {update(kRows), move(std::numeric_limits<std::int64_t>::max()),
        move(std::numeric_limits<std::int64_t>::min())},
       "a",
       {"a"}},
      {"moving to the top extends",
       Kind::highlight,
       {update(kRows), click("c"), moveToEnd(true, true)},
       "a",
       {"a", "b", "c"}},
      {"moves on no rows do nothing",
       Kind::highlight,
       {move(1), moveToEnd(true)},
       std::nullopt,
       {}},
      {"select all keeps the current row",
       Kind::highlight,
       {update(kRows), click("c"), selectEverything},
       "c",
       {"a", "b", "c", "d", "e"}},
      {"select all on an empty highlight list clears",
       Kind::highlight,
       {update({"a"}), update({}), selectEverything},
       std::nullopt,
       {}},
      {"invert on an empty highlight list clears the focus",
       Kind::highlight,
       {invert},
       std::nullopt,
       {}},
      {"select none keeps the current row highlighted",
       Kind::highlight,
       {update(kRows), click("b"), shiftClick("d"), selectNone, shiftClick("e")},
       "e",
       {"d", "e"}},
      {"select none on ticks clears them",
       Kind::ticks,
       {update(kRows), toggle("a"), toggle("b"), selectNone},
       "b",
       {}},
      {"rows that are not listed are ignored",
       Kind::highlight,
       {update(kRows), click("b"), click("z"), set("z"), toggle("z"), shiftClick("z")},
       "b",
       {"b"}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh selection, so its steps must list their own rows first; cases
    // that skip this test the empty list.
    Selection selection(c.kind);
    for (const Step& step : c.steps) step(selection);
    EXPECT_EQ(selection.current(), c.current) << c.name;
    EXPECT_EQ(selection.selected(), c.selected) << c.name;
    if (c.ordered) {
      // The set above has no order, so the order of the rows is checked here.
      EXPECT_EQ(selection.ordered(), *c.ordered) << c.name;
    }
  }
}

TEST(ListSelectionTest, InvertOfOneRowFocusesTheFirstSelected) {
  Selection selection;
  selection.update({"a", "b", "c"});
  // The update highlights "a"; inverting leaves "b" and "c" selected, with "b", the first of them,
  // as the current row.
  selection.invert();
  Selection expected;
  expected.update({"a", "b", "c"});
  expected.click("c", false, false);
  // Command-clicking "b" after a plain click on "c" gives the same two rows and puts both the
  // current row and the anchor on "b", the state the invert should reach.
  expected.click("b", false, true);
  EXPECT_EQ(selection, expected);  // selected {b, c}, current and anchor b
  EXPECT_EQ(selection.index(), 1u);
}

// Removing one row leaves what an update to the rows left leaves, anchor included.
TEST(ListSelectionTest, RemovingARowIsAnUpdateWithoutIt) {
  // The starts place the current row in the middle, at the end of a range, on the last row, in a
  // tick list and on the only row, since the choice of a new current row depends on where the old
  // one stood.
  const std::vector<std::pair<Kind, std::vector<Step>>> starts = {
      {Kind::highlight, {update(kRows), click("c")}},
      {Kind::highlight, {update(kRows), click("b"), shiftClick("d")}},
      {Kind::highlight, {update(kRows), click("e")}},
      {Kind::ticks, {update(kRows), toggle("c"), set("d")}},
      {Kind::highlight, {update({"a"})}},
  };
  for (const auto& [kind, steps] : starts) {
    // "z" is in none of the lists, so removing it must change nothing, just as an update to the
    // same rows does.
    for (const std::string gone : {"a", "c", "d", "z"}) {
      Selection removed(kind);
      for (const Step& step : steps) step(removed);
      // Copied before either change, so that both ways begin from the same state, anchor included.
      Selection updated = removed;
      Rows left = updated.rows();
      std::erase(left, gone);
      updated.update(left);
      removed.remove(gone);
      // Equality covers the anchor, so this also catches a removal that leaves the right rows but
      // would extend from the wrong one.
      EXPECT_EQ(removed, updated) << "removing " << gone;
      EXPECT_EQ(removed.rows(), left);
    }
  }
}

TEST(ListSelectionTest, EqualityCoversTheAnchor) {
  Selection first(Kind::ticks), second(Kind::ticks);
  first.update(kRows);
  second.update(kRows);
  EXPECT_EQ(first, second);
  second.move(2, true);  // ticks a to c, current c, anchor a
  for (const std::string row : {"a", "b", "c"}) first.toggle(row);  // current and anchor c
  // These two must hold first: if the current row or the ticks differed, the inequality below
  // would say nothing about the anchor.
  ASSERT_EQ(first.current(), second.current());
  ASSERT_EQ(first.selected(), second.selected());
  EXPECT_NE(first, second);
  // The kind counts in equality even when both lists are empty.
  EXPECT_NE(Selection(Kind::ticks), Selection(Kind::highlight));
  // On an empty list, invert and select none leave no anchor behind.
  Selection empty;
  // With no rows there is nothing to focus, so both calls must leave the selection equal to a new
  // one.
  empty.invert();
  empty.selectNone();
  EXPECT_EQ(empty, Selection());
}

TEST(TickStateTest, FromABoolean) {
  // A boolean gives only on or off.
  EXPECT_EQ(tickState(true), TickState::on);
  EXPECT_EQ(tickState(false), TickState::off);
}

}  // namespace
}  // namespace crandle
