/*
 * Drives the tick table with simulated keys, clicks and scrolling, and checks what comes back to
 * the caller: the chosen id, the ticks, the opens and the number of writes. The key tests put the
 * table in an active window whose spy and Return shortcut reveal keys the table let through. The
 * recycling tests compare cells and the counter of height queries before and after scrolling or a
 * new row count. A caller's rows and choice are set first, since building the window also builds
 * the table; later changes need a call to render.
 */
#include "CrandleUI/tick_table.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QShortcut>
#include <QTest>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/tests/tick_table_harness.h"

namespace crandle::ui {
namespace {

using testing::Caller;

// Counts the presses of keys other than modifiers that reach a widget.
class TickKeySpy final : public QObject {
 public:
  // Qt hands a key event that a widget ignores on to its parent, so a filter on the window sees
  // just what the table did not consume.
  explicit TickKeySpy(QWidget& widget) { widget.installEventFilter(this); }
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // QTest sends separate presses for the modifiers of a key click. Counting them would make
      // Shift+Up look like a key that got past the table.
      presses += key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
                 key != Qt::Key_Meta;
    }
    // False lets the event go on to the window, so that watching changes nothing.
    return false;
  }
};

// A window with a tick table of `caller` in its top 300 x 240 px, the table focused, a spy
// on the window for keys that pass the table and a window shortcut on Return.
struct TickWindow {
  // The stage has to stay the first member: the spy and the shortcut are built from its root.
  testing::Stage stage{QSize(320, 260)};
  TickKeySpy spy{stage.root()};
  QShortcut returnShortcut{QKeySequence(Qt::Key_Return), &stage.root()};
  int shortcuts = 0;

  explicit TickWindow(Caller& caller) {
    QObject::connect(&returnShortcut, &QShortcut::activated, [this] { ++shortcuts; });
    caller.make(stage.root(), QRect(0, 0, 300, 240));
    stage.show();
    stage.root().activateWindow();
    // Focus and window shortcuts work in the active window, so the focus is set after this wait.
    testing::waitFor([this] { return stage.root().isActiveWindow(); });
    caller.view->setFocus();
  }
};

void tickPress(Caller& caller, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&caller.table(), static_cast<Qt::Key>(key), modifiers);
}

// True for a row that lies wholly in view; one cut off at an edge does not count.
bool rowInsideViewport(const RecyclingRowView& table, int row) {
  return table.viewport()->rect().contains(table.rowRect(row));
}

TEST(TickTableKeysTest, WithoutRowsTheFiveKeysAreConsumedAndDoNothing) {
  Caller caller;
  TickWindow window(caller);
  ASSERT_TRUE(caller.table().hasFocus());
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Up, Qt::NoModifier},     {Qt::Key_Down, Qt::NoModifier},
      {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier},
      {Qt::Key_Space, Qt::NoModifier},
  };
  for (const auto& [key, modifiers] : keys) tickPress(caller, key, modifiers);
  EXPECT_EQ(window.spy.presses, 0);
  // Qt offers a key to the focused widget before it fires a shortcut, so zero here means the table
  // claimed Return even with nothing to open.
  EXPECT_EQ(window.shortcuts, 0);
  EXPECT_EQ(caller.table().selectedRow(), -1);
  EXPECT_TRUE(caller.ticks.empty());
  EXPECT_TRUE(caller.opens.empty());
  tickPress(caller, Qt::Key_A);  // any other key passes on
  EXPECT_EQ(window.spy.presses, 1);
}

TEST(TickTableKeysTest, ReturnOpensAheadOfTheWindowsShortcutAndSpaceTicks) {
  Caller caller;
  caller.rows = Caller::numbered(5);
  caller.chosen = "r3";
  TickWindow window(caller);
  tickPress(caller, Qt::Key_Return);
  tickPress(caller, Qt::Key_Enter, Qt::KeypadModifier);
  tickPress(caller, Qt::Key_Space);
  EXPECT_EQ(caller.opens, (std::vector<std::string>{"r3", "r3"}));
  EXPECT_EQ(caller.ticks, std::vector<std::string>{"r3"});
  EXPECT_EQ(window.shortcuts, 0);
  caller.table().clearFocus();  // without the table's focus the window's shortcut fires
  QTest::keyClick(&window.stage.root(), Qt::Key_Return);
  EXPECT_EQ(window.shortcuts, 1);
  // Still the two opens from before, so the last Return went to the shortcut and not to the table
  // as well.
  EXPECT_EQ(caller.opens.size(), 2u);
}

TEST(TickTableKeysTest, UpAndDownMoveTheChoiceIntoViewAndStopAtTheEnds) {
  // With nothing chosen yet, either key starts at the first row; Up does not wrap round to the
  // last.
  for (const int first : {Qt::Key_Up, Qt::Key_Down}) {
    Caller caller;
    caller.rows = Caller::numbered(100);
    TickWindow window(caller);
    tickPress(caller, first);
    EXPECT_EQ(caller.chosen, "r0");
  }
  Caller caller;
  caller.rows = Caller::numbered(100);
  TickWindow window(caller);
  tickPress(caller, Qt::Key_Up);
  tickPress(caller, Qt::Key_Up);
  EXPECT_EQ(caller.chosen, "r0");
  for (int i = 1; i < 100; ++i) {
    tickPress(caller, Qt::Key_Down);
    ASSERT_EQ(caller.chosen, "r" + std::to_string(i));
    ASSERT_TRUE(rowInsideViewport(caller.table(), i)) << i;
  }
  tickPress(caller, Qt::Key_Down);
  EXPECT_EQ(caller.chosen, "r99");
  // The first Up writes r0 and 99 Downs write r1 to r99, which makes 100. The second Up and the
  // last Down, pressed at the ends, write nothing.
  EXPECT_EQ(caller.writes, 100);
  tickPress(caller, Qt::Key_Up, Qt::ShiftModifier);  // Shift does not count
  EXPECT_EQ(caller.chosen, "r98");
  // Scrolls the chosen row 98 out of sight, so the next Up has to bring row 97 back into view as
  // well as choose it.
  caller.table().verticalScrollBar()->setValue(0);
  tickPress(caller, Qt::Key_Up);
  EXPECT_TRUE(rowInsideViewport(caller.table(), 97));
  EXPECT_EQ(window.spy.presses, 0);
}

TEST(TickTableKeysTest, WithControlAltOrMetaTheKeysKeepTheirStandardHandling) {
  for (const Qt::KeyboardModifier modifier :
       {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
    Caller caller;
    caller.rows = Caller::numbered(100);
    caller.chosen = "r1";
    TickWindow window(caller);
    for (const int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Up, Qt::Key_Down})
      tickPress(caller, key, modifier);
    EXPECT_EQ(caller.chosen, "r1");
    EXPECT_TRUE(caller.ticks.empty());
    EXPECT_TRUE(caller.opens.empty());
    EXPECT_EQ(caller.table().selectedRow(), 1);
  }
  Caller caller;
  caller.rows = Caller::numbered(100);
  TickWindow window(caller);
  tickPress(caller, Qt::Key_Down, Qt::ControlModifier);  // the scroll area's own: one step down
  // One step is one row of 24 px.
  EXPECT_EQ(caller.table().verticalScrollBar()->value(), 24);
  tickPress(caller, Qt::Key_PageDown);
  // Page Down is none of the table's five keys and scrolls by the viewport's 240 px from where the
  // last step ended.
  EXPECT_EQ(caller.table().verticalScrollBar()->value(), 24 + 240);
}

TEST(TickTableKeysTest, WhenTheUserMayNotChooseOnlyTheCallersChoiceCounts) {
  Caller caller;
  caller.rows = Caller::numbered(10);
  caller.selects = false;
  TickWindow window(caller);
  // With rows of 24 px, y = 30 falls in row 1, which would become the choice if the user could
  // choose.
  QTest::mouseClick(caller.table().viewport(), Qt::LeftButton, {}, QPoint(50, 30));
  tickPress(caller, Qt::Key_Down);
  tickPress(caller, Qt::Key_Up);
  EXPECT_EQ(caller.table().selectedRow(), -1);
  EXPECT_EQ(caller.chosen, std::nullopt);
  // y = 60 falls in row 2 (48 to 71). Opening by double click goes by the row under the pointer
  // and needs no choice.
  QTest::mouseDClick(caller.table().viewport(), Qt::LeftButton, {}, QPoint(50, 60));
  EXPECT_EQ(caller.opens, std::vector<std::string>{"r2"});
  caller.chosen = "r4";
  caller.render();
  EXPECT_EQ(caller.table().selectedRow(), 4);
  tickPress(caller, Qt::Key_Space);
  tickPress(caller, Qt::Key_Return);
  EXPECT_EQ(caller.ticks, std::vector<std::string>{"r4"});
  EXPECT_EQ(caller.opens, (std::vector<std::string>{"r2", "r4"}));
  // The test itself set r4; the table wrote nothing back at any point.
  EXPECT_EQ(caller.writes, 0);
}

TEST(TickTableMouseTest, AClickChoosesTheRowUnderItAndADoubleClickOpensIt) {
  Caller caller;
  caller.rows = Caller::numbered(50, true);
  caller.rowHeight = std::nullopt;
  TickWindow window(caller);
  // Takes the focus away so that the click has to bring it to the table.
  caller.view->clearFocus();
  // Rows 0 to 2 lie at 0, 20 and 50; the click lands on the caller's row widget.
  QTest::mouseClick(caller.table().viewport(), Qt::LeftButton, {}, QPoint(40, 55));
  EXPECT_EQ(caller.chosen, "r2");
  EXPECT_TRUE(caller.table().hasFocus());
  // y = 25 lies in row 1 (20 to 49), so the double click moves the choice from r2 before it is
  // checked.
  QTest::mouseDClick(caller.table().viewport(), Qt::LeftButton, {}, QPoint(40, 25));
  EXPECT_EQ(caller.opens, std::vector<std::string>{"r1"});
  EXPECT_EQ(caller.chosen, "r1");
  EXPECT_TRUE(caller.ticks.empty());
}

TEST(TickTableSelectionTest, AnUnknownChosenRowShowsNoSelectionAndIsNotWritten) {
  Caller caller;
  caller.rows = Caller::numbered(10);
  caller.chosen = "r2";
  TickWindow window(caller);
  EXPECT_EQ(caller.table().selectedRow(), 2);
  caller.chosen = "zz";
  caller.render();
  EXPECT_EQ(caller.table().selectedRow(), -1);
  // The caller's id survives although no row has it, so the table must not tidy it away.
  EXPECT_EQ(caller.chosen, "zz");
  EXPECT_EQ(caller.writes, 0);
}

TEST(TickTableRecyclingTest, ScrollingAHundredThousandRowsReusesAFewCellsOfTheRightKind) {
  testing::Stage stage(QSize(320, 480));
  Caller caller;
  for (int i = 0; i < 100000; ++i)
    caller.rows.push_back({"r" + std::to_string(i), i % 3 ? "a" : "b", 0});
  // The counter is static and carries over from other tests, so the difference is what counts.
  const std::int64_t heights = TickTableCounters::heights;
  caller.make(stage.root(), QRect(0, 0, 320, 480));
  stage.show();
  RecyclingRowView& table = caller.table();
  ASSERT_EQ(table.viewport()->height(), 480);
  QScrollBar* bar = table.verticalScrollBar();
  int steps = 0;
  // 377 has no common factor with the row height of 24, so the steps stop at every offset within a
  // row, partly visible rows included.
  for (int value = 0; value <= bar->maximum(); value += 377, ++steps) {
    bar->setValue(value);
    // A 480 px viewport touches at most 21 rows of 24 px, whole or cut. The limit of 22 for each
    // kind leaves one spare and fails if cells pile up while scrolling.
    ASSERT_LE(table.cellsOfKind("a"), 22) << value;
    ASSERT_LE(table.cellsOfKind("b"), 22) << value;
    for (const auto& [row, cell] : table.cellsOnScreen()) {
      const auto* shown = static_cast<TickCell<std::string>*>(cell);
      const auto* marker = static_cast<const testing::MarkerRow*>(shown->rowWidget());
      // A reused cell must have been refilled for its new row, not still show the old one.
      ASSERT_EQ(marker->id(), caller.rows[row].id);
      ASSERT_EQ(cell->kind(), caller.rows[row].kind);
    }
  }
  // The steps of 377 end short of the maximum of 100000 × 24 - 480 = 2,399,520, so the last row
  // needs its own scroll.
  bar->setValue(bar->maximum());
  EXPECT_EQ(table.cellsOnScreen().rbegin()->first, 99999);
  // QRect's bottom is the last pixel inside, 479 in a viewport 480 px high.
  EXPECT_EQ(table.rowRect(99999).bottom(), 479);
  EXPECT_GT(steps, 6000);
  // With a fixed height no row is asked for its own, however many there are.
  EXPECT_EQ(TickTableCounters::heights, heights);
  // One row widget for each cell, on screen or pooled, so none is left behind by the reuse.
  EXPECT_EQ(testing::markerRowsOf(table).size(),
            static_cast<std::size_t>(table.cellsOfKind("a") + table.cellsOfKind("b")));
}

TEST(TickTableRecyclingTest, ANewCountWithAFixedHeightKeepsTheCellsOnScreen) {
  testing::Stage stage(QSize(320, 240));
  Caller caller;
  caller.rows = Caller::numbered(5);
  caller.chosen = "r4";
  caller.make(stage.root(), QRect(0, 0, 300, 240));
  stage.show();
  RecyclingRowView& table = caller.table();
  const std::map<int, RecycledCell*> before = table.cellsOnScreen();
  caller.rows = Caller::numbered(7);
  caller.render();
  EXPECT_EQ(table.numberOfRows(), 7);
  ASSERT_EQ(table.cellsOnScreen().size(), 7u);
  // The same pointers, so the five cells stayed in place and were not rebuilt for the new count.
  for (const auto& [row, cell] : before) EXPECT_EQ(table.cellsOnScreen().at(row), cell);
  EXPECT_EQ(table.selectedRow(), 4);
  caller.rows = Caller::numbered(2);  // the chosen row goes: no selection, nothing written
  caller.render();
  EXPECT_EQ(table.cellsOnScreen().size(), 2u);
  EXPECT_EQ(table.selectedRow(), -1);
  EXPECT_EQ(caller.chosen, "r4");
  EXPECT_EQ(caller.writes, 0);
  EXPECT_EQ(table.cellsOfKind("a"), 7);  // the five others wait in the pool
}

TEST(TickTableRecyclingTest, VaryingHeightsPlaceEachRowAtTheSumOfThoseAbove) {
  testing::Stage stage(QSize(320, 200));
  Caller caller;
  caller.rowHeight = std::nullopt;
  caller.rows = Caller::numbered(1000, true);
  const std::int64_t heights = TickTableCounters::heights;
  caller.make(stage.root(), QRect(0, 0, 320, 200));
  stage.show();
  // Each of the 1000 rows is asked once, including those far below the viewport.
  EXPECT_EQ(TickTableCounters::heights - heights, 1000);
  caller.scrollTo = "r501";
  caller.render();
  RecyclingRowView& table = caller.table();
  // Rows 0 to 500 take 251 × 20 + 250 × 30 px; row 501 is scrolled to the bottom edge.
  EXPECT_EQ(table.verticalScrollBar()->value(), 251 * 20 + 250 * 30 + 30 - 200);
  // The rows above take 5020 + 7500 = 12520 px and the scroll value is 12350, which puts row 501
  // at 170 and its last pixel at 199.
  EXPECT_EQ(table.rowRect(501), QRect(0, 170, table.viewport()->width(), 30));
  EXPECT_EQ(table.rowAt(QPoint(5, 169)), 500);
}

}  // namespace
}  // namespace crandle::ui
