// The tick table and its coordinator point at each other weakly: work still queued when
// either goes does nothing and never reaches freed memory (the tests run under
// AddressSanitizer).

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/tests/tick_table_harness.h"

namespace crandle::ui {
namespace {

using testing::Caller;
using testing::TestCoordinator;

// The shared pointer taken from the view, and the copy in the queued lambda, keep the coordinator
// alive past the view, so the queued calls run on a live coordinator whose table is gone.
TEST(TickTableLifetimeTest, ATableDestroyedWithWorkQueuedLeavesTheWorkDoingNothing) {
  testing::Stage stage(QSize(320, 240));
  Caller caller;
  caller.rows = Caller::numbered(1000);
  caller.chosen = "r5";
  caller.make(stage.root(), QRect(0, 0, 300, 240));
  stage.show();
  RecyclingRowView& table = caller.table();
  const std::shared_ptr<TestCoordinator> coordinator = caller.view->coordinator();

  // An update, keys and a scroll, all queued behind the table's destruction.
  caller.rows = Caller::numbered(10);
  caller.scrollTo = "r9";
  // The zero timer fires in the wait below, after the delete. The inputs are taken now, with ten
  // rows, so an update that still went through would leave 10 rows instead of 1000.
  QTimer::singleShot(0, [coordinator, inputs = caller.inputs()] {
    coordinator->update(inputs);
    coordinator->move(+1);
    coordinator->tickSelected();
    coordinator->openSelected();
    coordinator->doubleClicked();
    coordinator->refillVisible(inputs);
  });
  // Qt discards posted events and queued calls together with their receiver, so these three go
  // when the table and its scroll bar do.
  QCoreApplication::postEvent(&table, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
  QCoreApplication::postEvent(&table, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, {}));
  QMetaObject::invokeMethod(table.verticalScrollBar(), "setValue", Qt::QueuedConnection,
                            Q_ARG(int, 5000));
  delete caller.view;
  caller.view = nullptr;
  // The predicate stays false, so the wait lasts its full 0.2 s and the queued work gets its turn.
  testing::waitFor([] { return false; }, 0.2);

  EXPECT_TRUE(caller.ticks.empty());
  EXPECT_TRUE(caller.opens.empty());
  EXPECT_EQ(caller.writes, 0);
  EXPECT_EQ(coordinator->rows().size(), 1000u);  // the update found no table
  EXPECT_EQ(coordinator->selectedID(), std::nullopt);
}

TEST(TickTableLifetimeTest, ATableWhoseCoordinatorWentKeepsOnlyItsStandardBehaviour) {
  testing::Stage stage(QSize(320, 240));
  Caller caller;
  caller.rows = Caller::numbered(1000);
  // Declared after the stage and so destroyed before it; otherwise the parent would delete a child
  // that lives on the stack.
  TickKeyTable<std::string> table(24, &stage.root());
  table.setGeometry(0, 0, 300, 240);
  {
    auto coordinator = TestCoordinator::make(caller.inputs());
    table.setKeys(coordinator);
    coordinator->setTable(table.surface());
    coordinator->take(caller.inputs());
    table.reloadData();
    stage.show();
    // Without cells at this point, the empty screen expected at the end would prove nothing.
    ASSERT_FALSE(table.cellsOnScreen().empty());
  }
  // The block has dropped the test's reference to the coordinator, so the key, the scroll and the
  // double click arrive with the table alone.
  table.setFocus();
  QCoreApplication::postEvent(&table, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, {}));
  QMetaObject::invokeMethod(table.verticalScrollBar(), "setValue", Qt::QueuedConnection,
                            Q_ARG(int, 5000));
  testing::waitFor([] { return false; }, 0.2);
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  table.reloadData();
  EXPECT_EQ(table.verticalScrollBar()->value(), 0);  // no rows left after the reload
  EXPECT_TRUE(table.cellsOnScreen().empty());
  EXPECT_TRUE(caller.opens.empty());
  EXPECT_EQ(caller.writes, 0);
}

}  // namespace
}  // namespace crandle::ui
