/*
 * Drives the coordinator through a recording surface and checks what reaches the table and what
 * reaches the caller. A `Caller` plays the view: tests change its fields, hand them over with
 * `update()`, then read the surface's records and the caller's own `chosen`, `writes`, `ticks` and
 * `opens`. Fields that shape the table, such as `rowHeight`, are set before `make()`, which builds
 * the pair and loads it once. The fill and height counters are static and shared by the tests, so
 * they are compared as differences.
 */
#include <gtest/gtest.h>

#include <thread>

#include "CrandleUI/logic/tests/recording_surface.h"
#include "CrandleUI/logic/tick_table_coordinator.h"

namespace crandle::ui {
namespace {

using testing::RecordingSurface;
using testing::TestCoordinator;
using testing::TestTable;
using Rows = std::vector<TestTable::Row>;

// Rows named by `ids`, all of kind "a" and 20 px high.
Rows rowsOf(std::initializer_list<const char*> ids) {
  Rows rows;
  for (const char* id : ids) rows.push_back({id, "a", 20});
  return rows;
}

// A caller with its chosen row, its actions, and a table made as a view makes it.
struct Caller {
  Rows rows = rowsOf({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"});
  std::optional<double> rowHeight;
  std::optional<TickRowsKey> key;
  std::int64_t revision = 0;
  bool selects = true;
  std::optional<std::string> scrollTo;
  std::string content = "v1";

  // Tests assign `chosen` directly, while the binding's setter also raises `writes`; the count
  // therefore holds only what the coordinator wrote.
  std::optional<std::string> chosen;
  int writes = 0;
  std::vector<std::string> ticks, opens;

  std::shared_ptr<TestCoordinator> coordinator;
  // The coordinator refers to the surface weakly, so this pointer keeps the table alive until a
  // test resets it.
  std::shared_ptr<RecordingSurface> surface;

  // Copies the rows into a new box on each call, so unchanged rows are recognised by value or key,
  // not by address. The closures capture `this` and the coordinator keeps them in its inputs, so a
  // `Caller` must stay where it is after `make()`.
  TestTable inputs() {
    return TestTable(
        rows, rowHeight, key, revision,
        {[this] { return chosen; },
         [this](const std::optional<std::string>& id) {
           chosen = id;
           ++writes;
         }},
        selects, scrollTo, [this](const std::string& id) { ticks.push_back(id); },
        [this](const std::string& id) { opens.push_back(id); }, content);
  }
  // As a view makes its table: take the inputs, reload, select from `chosen`.
  void make(int screen = 4) {
    // The presence of `rowHeight` picks the coordinator's class here, for good; a later change of
    // the field would not switch it.
    coordinator = TestCoordinator::make(inputs());
    surface = std::make_shared<RecordingSurface>(coordinator, screen);
    coordinator->setTable(surface);
    // Must come before the reload: without taken inputs the coordinator reports no rows and
    // `viewFor` returns null.
    coordinator->take(inputs());
    surface->reloadData();
    coordinator->syncSelection();
  }
  void update() { coordinator->update(inputs()); }
};

// `reloads` and `notes` are what the update alone should cause.
struct UpdateCase {
  const char* name;
  std::optional<double> rowHeight;
  Rows before, after;
  int reloads, notes;
};

// Without a fixed height, an equal count with equal kinds and heights is updated in place;
// changing "b" from 20 to 21 is enough to reload. With a fixed height kinds and heights are not
// compared, and only a new count, such as 3 to 4, is noted.
TEST(TickTableUpdateTest, ReloadsOnlyWhenTheRowsChangeShape) {
  const UpdateCase cases[] = {
      {"new identifiers, same kinds and heights", std::nullopt, rowsOf({"a", "b", "c"}),
       rowsOf({"x", "y", "z"}), 0, 0},
      {"one height changed", std::nullopt, rowsOf({"a", "b", "c"}),
       Rows{{"a", "a", 20}, {"b", "a", 21}, {"c", "a", 20}}, 1, 0},
      {"one kind changed", std::nullopt, rowsOf({"a", "b", "c"}),
       Rows{{"a", "a", 20}, {"b", "b", 20}, {"c", "a", 20}}, 1, 0},
      {"one more row, own heights", std::nullopt, rowsOf({"a", "b", "c"}),
       rowsOf({"a", "b", "c", "d"}), 1, 0},
      {"one more row, fixed height", 24, rowsOf({"a", "b", "c"}), rowsOf({"a", "b", "c", "d"}), 0,
       1},
      {"fixed height, kinds and heights changed", 24, rowsOf({"a", "b"}),
       Rows{{"p", "b", 50}, {"q", "c", 9}}, 0, 0},
  };
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Caller caller;
    caller.rowHeight = c.rowHeight;
    caller.rows = c.before;
    caller.make();
    caller.rows = c.after;
    caller.update();
    // Takes off the reload done by `make()`.
    EXPECT_EQ(caller.surface->reloads - 1, c.reloads);
    EXPECT_EQ(caller.surface->notes, c.notes);
    std::vector<std::string> ids;
    for (const auto& row : c.after) ids.push_back(row.id);
    EXPECT_EQ(caller.surface->shownIDs(), ids);
  }
}

TEST(TickTableUpdateTest, FixedHeightFromFiveToSevenRowsTellsTheCountOnceAndRefills) {
  Caller caller;
  caller.rowHeight = 24;
  caller.rows = rowsOf({"r0", "r1", "r2", "r3", "r4"});
  // A screen of ten leaves room for all seven rows, so the two new ones show without scrolling.
  caller.make(10);
  // Kept to prove that the same cell object is filled again, not replaced by another.
  testing::RecordingCell* first = caller.surface->cellOf(0);
  caller.rows = rowsOf({"r0", "r1", "r2", "r3", "r4", "r5", "r6"});
  caller.content = "v2";
  caller.update();
  EXPECT_EQ(caller.surface->notes, 1);
  EXPECT_EQ(caller.surface->reloads, 1);  // the one of making the table
  EXPECT_EQ(caller.surface->cellOf(0), first);
  EXPECT_EQ(first->fills.back().content, "v2");
  EXPECT_EQ(caller.surface->shownIDs(),
            (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5", "r6"}));
  // The rows now compare equal, so the update goes straight to refilling and never reaches the
  // count check.
  caller.update();  // the same count again: nothing to tell
  EXPECT_EQ(caller.surface->notes, 1);
}

TEST(TickTableUpdateTest, ARevisionAloneRefillsTheCellsOnScreenWithoutReloading) {
  Caller caller;
  caller.make();
  // Read after `make()`, so the fills of the first load are left out.
  const std::int64_t fills = TickTableCounters::fills;
  caller.revision = 7;
  caller.update();
  EXPECT_EQ(caller.surface->reloads, 1);
  EXPECT_EQ(TickTableCounters::fills - fills, 4);  // the four rows on screen
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(caller.surface->cellOf(row)->fills.back().revision, 7);
  // Still the four cells of the first load: a refill asks for no new ones.
  EXPECT_EQ(caller.surface->cellsMade(), 4);
}

TEST(TickTableUpdateTest, AnUnchangedKeyKeepsTheOldRowsAndANewKeyTakesTheNewOnes) {
  Caller caller;
  caller.key = TickRowsKey(1);
  caller.rows = rowsOf({"a", "b"});
  caller.make();
  // The key is still 1, so these rows are ignored, yet the new content must reach the cells
  // already shown.
  caller.rows = rowsOf({"x", "y", "z"});
  caller.content = "v2";
  caller.update();
  EXPECT_EQ(caller.surface->shownIDs(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(caller.surface->cellOf(0)->fills.back().content, "v2");
  // Keys compare their held type before their value, so the int 1 and the string "1" differ and
  // the waiting rows are taken.
  caller.key = TickRowsKey(std::string("1"));  // another type is another key
  caller.update();
  EXPECT_EQ(caller.surface->shownIDs(), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(caller.coordinator->rows().size(), 3u);
}

TEST(TickTableUpdateTest, HeightsAreAskedOnlyWithoutAFixedRowHeight) {
  for (const std::optional<double> rowHeight :
       {std::optional<double>(24), std::optional<double>()}) {
    Caller caller;
    caller.rowHeight = rowHeight;
    const std::int64_t heights = TickTableCounters::heights;
    caller.make();
    // One question for each of the eight rows during the load; the plain coordinator of a fixed
    // height counts none.
    EXPECT_EQ(TickTableCounters::heights - heights, rowHeight ? 0 : 8);
    // Row 8 is one past the last, and both kinds of coordinator answer none for it.
    EXPECT_EQ(caller.coordinator->heightOfRow(8), std::nullopt);
  }
}

TEST(TickTableSelectionTest, ChangesTheTableMakesItselfAreNeverWrittenBack) {
  Caller caller;
  caller.chosen = "r2";
  caller.make();
  EXPECT_EQ(caller.surface->selectedRow(), 2);
  caller.chosen = "r6";
  caller.update();
  EXPECT_EQ(caller.surface->selectedRow(), 6);
  // A reload that drops the selected row deselects it, and the next sync selects nothing.
  caller.rows = rowsOf({"r0", "r1"});
  // Going from eight rows to two without a fixed height reloads. "r6" then has no place, so the
  // wanted selection is -1, while the caller's value must survive.
  caller.update();
  EXPECT_EQ(caller.surface->selectedRow(), -1);
  EXPECT_EQ(caller.writes, 0);
  EXPECT_EQ(caller.chosen, "r6");
}

TEST(TickTableSelectionTest, AnUnknownChosenRowShowsNoSelectionAndStaysAsItIs) {
  Caller caller;
  caller.chosen = "r1";
  caller.make();
  caller.chosen = "zz";
  caller.update();
  EXPECT_EQ(caller.surface->selectedRow(), -1);
  EXPECT_EQ(caller.chosen, "zz");
  EXPECT_EQ(caller.writes, 0);
  // Keys act on the table's selected row, not on `chosen`, so "zz" is never passed to the action.
  caller.coordinator->tickSelected();
  EXPECT_TRUE(caller.ticks.empty());
}

TEST(TickTableSelectionTest, TheUsersChoiceIsWrittenOnceAndTwinRowsGoToTheFirst) {
  Caller caller;
  caller.rows = rowsOf({"a", "x", "b", "x"});
  caller.make();
  caller.surface->click(2);
  EXPECT_EQ(caller.chosen, "b");
  EXPECT_EQ(caller.writes, 1);
  caller.surface->click(3);  // the second "x"
  EXPECT_EQ(caller.chosen, "x");
  // The lookup keeps the first index of a repeated identifier, so "x" means row 1 and the sync
  // moves the selection there from row 3. That move is the coordinator's own, hence no third
  // write.
  caller.update();
  EXPECT_EQ(caller.surface->selectedRow(), 1);
  EXPECT_EQ(caller.writes, 2);
  caller.scrollTo = "x";
  caller.update();
  EXPECT_EQ(caller.surface->scrolls, std::vector<int>{1});
}

TEST(TickTableMoveTest, MovesFromNothingToTheFirstRowAndStopsAtTheEnds) {
  // With nothing selected the target is row 0 whichever way the step goes.
  for (const int step : {-1, +1}) {
    Caller caller;
    caller.make();
    caller.coordinator->move(step);
    EXPECT_EQ(caller.chosen, "r0");
    EXPECT_EQ(caller.surface->scrolls, std::vector<int>{0});
  }
  Caller caller;
  caller.make();
  caller.coordinator->move(-1);
  // Clamped from -1 to 0; the selected row already equals `chosen`, so nothing is written.
  caller.coordinator->move(-1);
  EXPECT_EQ(caller.surface->selectedRow(), 0);
  // Seven of the nine steps go from row 0 to row 7, and the last two are clamped there.
  for (int i = 0; i < 9; ++i) caller.coordinator->move(+1);
  EXPECT_EQ(caller.surface->selectedRow(), 7);
  EXPECT_EQ(caller.chosen, "r7");
  EXPECT_EQ(caller.writes, 8);  // r0 to r7, nothing for the moves that stayed
  EXPECT_EQ(caller.surface->scrolls.back(), 7);
  // With four rows on screen, bringing row 7 into view leaves rows 4 to 7 showing.
  EXPECT_EQ(caller.surface->firstOnScreen(), 4);
}

TEST(TickTableMoveTest, WithoutRowsNoKeyDoesAnything) {
  Caller caller;
  caller.rows = {};
  caller.make();
  // `move` must stop at the empty list: with no selection it would otherwise ask for row 0, which
  // does not exist.
  caller.coordinator->move(+1);
  caller.coordinator->move(-1);
  caller.coordinator->tickSelected();
  caller.coordinator->openSelected();
  EXPECT_EQ(caller.surface->selectedRow(), -1);
  EXPECT_TRUE(caller.surface->selections.empty());
  EXPECT_TRUE(caller.ticks.empty());
  EXPECT_TRUE(caller.opens.empty());
}

TEST(TickTableMoveTest, WhenTheUserMayNotChooseOnlyTheCallersChoiceIsShownAndActedOn) {
  Caller caller;
  caller.selects = false;
  caller.make();
  caller.surface->click(3);
  caller.coordinator->move(+1);
  EXPECT_EQ(caller.surface->selectedRow(), -1);
  EXPECT_EQ(caller.chosen, std::nullopt);
  // Opening by double click uses the clicked row, so it works with no selection and with choosing
  // turned off.
  caller.surface->doubleClick(5);
  EXPECT_EQ(caller.opens, std::vector<std::string>{"r5"});
  caller.chosen = "r2";
  // The sync does not look at `selects`, so the caller's own choice still appears.
  caller.update();
  EXPECT_EQ(caller.surface->selectedRow(), 2);
  caller.coordinator->tickSelected();
  caller.coordinator->openSelected();
  EXPECT_EQ(caller.ticks, std::vector<std::string>{"r2"});
  EXPECT_EQ(caller.opens, (std::vector<std::string>{"r5", "r2"}));
  EXPECT_EQ(caller.writes, 0);
}

TEST(TickTableScrollTest, ScrollsOncePerNewValueAndWaitsForARowThatIsNotThereYet) {
  Caller caller;
  caller.rows = rowsOf({"a", "b"});
  caller.make();
  caller.scrollTo = "late";
  // A row that is not found leaves the remembered scroll value untouched, which lets the later
  // update try again.
  caller.update();
  EXPECT_TRUE(caller.surface->scrolls.empty());
  caller.rows = rowsOf({"a", "b", "late"});
  caller.update();
  EXPECT_EQ(caller.surface->scrolls, std::vector<int>{2});
  caller.update();
  // An absent value does not clear the remembered one, so asking for "late" again counts as no
  // change.
  caller.scrollTo = std::nullopt;
  caller.update();
  caller.scrollTo = "late";
  caller.update();
  EXPECT_EQ(caller.surface->scrolls, std::vector<int>{2});
  // Only the last value is remembered: "a" scrolls a second time because "b" came between.
  for (const char* id : {"a", "b", "a"}) {
    caller.scrollTo = id;
    caller.update();
  }
  EXPECT_EQ(caller.surface->scrolls, (std::vector<int>{2, 0, 1, 0}));
}

TEST(TickTableEdgeTest, ClickedAndSelectedRowsPastTheRowsCountAsNone) {
  Caller caller;
  caller.make();
  // Eight rows end at index 7, so 8 is the first index past them.
  caller.surface->doubleClick(8);
  caller.surface->doubleClick(-1);
  EXPECT_TRUE(caller.opens.empty());
  EXPECT_EQ(caller.coordinator->viewFor(8), nullptr);
  EXPECT_EQ(caller.coordinator->viewFor(-1), nullptr);
}

TEST(TickTableEdgeTest, BeforeItsFirstInputsTheCoordinatorOffersNothingAndAllowsAll) {
  Caller caller;
  // The inputs only choose the coordinator's class here; none are taken, so it has no rows and no
  // actions.
  auto coordinator = TestCoordinator::make(caller.inputs());
  auto surface = std::make_shared<RecordingSurface>(coordinator);
  coordinator->setTable(surface);
  surface->reloadData();
  EXPECT_TRUE(surface->visibleCells().empty());
  EXPECT_TRUE(coordinator->shouldSelectRow(0));
  coordinator->doubleClicked();
  coordinator->tickSelected();
  EXPECT_TRUE(caller.opens.empty());
  EXPECT_TRUE(caller.ticks.empty());
}

TEST(TickTableEdgeTest, OnceTheTableIsGoneEveryEntryPointDoesNothing) {
  Caller caller;
  caller.chosen = "r1";
  caller.make();
  caller.surface.reset();
  caller.rows = rowsOf({"x"});
  caller.scrollTo = "x";
  // Returns before taking the inputs, which is why the eight old rows remain below.
  caller.update();
  caller.coordinator->syncSelection();
  caller.coordinator->refillVisible(caller.inputs());
  caller.coordinator->move(+1);
  caller.coordinator->tickSelected();
  caller.coordinator->openSelected();
  caller.coordinator->doubleClicked();
  caller.coordinator->selectionDidChange();
  EXPECT_EQ(caller.coordinator->rows().size(), 8u);  // the update was not taken
  EXPECT_EQ(caller.coordinator->selectedID(), std::nullopt);
  EXPECT_EQ(caller.coordinator->scrolledTo(), std::nullopt);
  EXPECT_TRUE(caller.ticks.empty());
  EXPECT_TRUE(caller.opens.empty());
  EXPECT_EQ(caller.writes, 0);
}

TEST(TickTableThreadTest, AnEntryPointOffItsThreadStopsInDebugAndDoesNothingInRelease) {
  // Runs the death test in a freshly started process, as the statement itself starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Caller caller;
  caller.make();
  caller.rows = rowsOf({"x"});
  // Built on this thread, so the update is the only coordinator call made off it.
  const TestTable inputs = caller.inputs();
  auto offThread = [&] { std::thread([&] { caller.coordinator->update(inputs); }).join(); };
  // In debug the assertion ends a child process and this one keeps its state; in release the
  // statement runs here and the update returns early. The two checks below therefore hold in both.
  EXPECT_DEBUG_DEATH(offThread(), "off the thread");
  EXPECT_EQ(caller.coordinator->rows().size(), 8u);
  EXPECT_EQ(caller.surface->reloads, 1);
}

}  // namespace
}  // namespace crandle::ui
