/*
 * Drives a selectable list with key presses, clicks and a menu action, and checks what it handles
 * and what it leaves to its parent. A test first calls make, which puts the list inside a
 * key-recording parent above a text field and gives it the focus through a shared observed flag.
 * Keys go to whichever widget has the focus; results are read back from the shared selection, the
 * action counters and the parent's record. A key in that record means the list ignored it, since
 * Qt then offers the press to the parent widget.
 */
#include "CrandleUI/selectable_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/standard_menus.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using Selection = ListSelection<std::string>;
using Kind = Selection::Kind;

// Records the keys that reach it, but for the modifier keys QTest presses around a key.
class KeyParent final : public QWidget {
 public:
  using QWidget::QWidget;
  // Kept in order of arrival; an event that carries text but no key code is recorded as 0.
  std::vector<int> keys;

 protected:
  // Ctrl+A sent by QTest arrives as a press of Control and then one of A; without the filter the
  // record would hold both. The base class is not called, so the event stays accepted and travels
  // no further up.
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
      keys.push_back(key);
  }
};

class SelectableListTest : public ::testing::Test {
 protected:
  // May be called more than once in a test: the new stage replaces the old one, and the raw
  // pointers are set again to widgets of the new one. The counters are not reset.
  void make(
      Kind kind, ListLayout layout, bool actions, int rows = 12,
      std::function<bool(const std::string&)> tickable = [](const std::string&) { return true; }) {
    stage = std::make_unique<testing::Stage>(QSize(300, 200));
    auto* column = new QVBoxLayout(&stage->root());
    parent = new KeyParent(&stage->root());
    column->addWidget(parent);
    field = new QLineEdit("some text", &stage->root());
    column->addWidget(field);
    auto* inner = new QVBoxLayout(parent);
    Selection value(kind);
    std::vector<std::string> names;
    for (int i = 0; i < rows; ++i) names.push_back("r" + std::to_string(i));
    value.update(names);
    selection = std::make_shared<Observed<Selection>>(value);
    SelectableListBase::Action onReturn, onDelete, onSpace;
    // Without actions the three callbacks stay default-constructed, which is how a test gets a
    // list whose Return, Delete and Space have nothing to call.
    if (actions) {
      onReturn = [this] { ++returns; };
      onDelete = [this] { ++deletes; };
      onSpace = [this] { ++spaces; };
    }
    auto* view = new QWidget;
    list = selectableList<std::string>(view, selection, focus, tickable, onReturn, onDelete,
                                       onSpace, layout);
    inner->addWidget(list);
    stage->show();
    stage->root().activateWindow();
    // Activation and focus arrive through the event loop. Both are awaited because press sends its
    // key to the application's focus widget, which must be the list by then.
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == &stage->root(); }));
    focus->set(true);
    ASSERT_TRUE(testing::waitFor([&] { return list->hasFocus(); }));
  }
  std::optional<std::size_t> current() const { return selection->get().index(); }
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }

  // A QWidget needs an application object, so the initialiser sees to that before it builds the
  // bar. Declared ahead of the stage, the bar is also destroyed after it.
  std::unique_ptr<QMenuBar> menus{[] {
    testing::ensureApplication();
    return StandardMenus::build(
        "Tarvik", [] {}, std::nullopt);
  }()};
  std::unique_ptr<testing::Stage> stage;
  KeyParent* parent = nullptr;
  QLineEdit* field = nullptr;
  std::shared_ptr<Observed<Selection>> selection;
  std::shared_ptr<Observed<bool>> focus = std::make_shared<Observed<bool>>(false);
  SelectableListBase* list = nullptr;
  int returns = 0, deletes = 0, spaces = 0;
};

// From r5 of 12 rows, a grid of 4 goes down to 5 + 4 = 9 and up to 5 - 4 = 1, while grids of 0 and
// 1 both step by one, to 6. Across its own direction a row or column ignores the arrow, so the
// parent records one key.
TEST_F(SelectableListTest, ArrowsMoveByTheLayoutsStepOrPassOn) {
  struct Case {
    const char* name;
    ListLayout layout;
    Qt::Key key;
    std::optional<std::size_t> current;  // nothing: passed on, current stays at 5
  } cases[] = {
      {"grid 4 down", ListLayout::grid(4), Qt::Key_Down, 9},
      {"grid 4 up", ListLayout::grid(4), Qt::Key_Up, 1},
      {"grid 4 right", ListLayout::grid(4), Qt::Key_Right, 6},
      {"grid 0 down", ListLayout::grid(0), Qt::Key_Down, 6},
      {"grid 1 down", ListLayout::grid(1), Qt::Key_Down, 6},
      {"row up", ListLayout::row(), Qt::Key_Up, std::nullopt},
      {"row left", ListLayout::row(), Qt::Key_Left, 4},
      {"column left", ListLayout::column(), Qt::Key_Left, std::nullopt},
      {"column right", ListLayout::column(), Qt::Key_Right, std::nullopt},
  };
  for (const Case& c : cases) {
    make(Kind::highlight, c.layout, false);
    Selection value = selection->get();
    value.set("r5");
    selection->set(value);
    press(c.key);
    EXPECT_EQ(current(), c.current.value_or(5)) << c.name;
    EXPECT_EQ(parent->keys.size(), c.current ? 0u : 1u) << c.name;
  }
}

// The plain Down to r1 sets the anchor, so Ctrl+Shift+Down selects r1 to r5 and leaves r0 out. At
// the last row another Down changes nothing but still counts as handled.
TEST_F(SelectableListTest, CtrlJumpsToAnEndAndShiftExtendsFromTheAnchor) {
  make(Kind::highlight, ListLayout::column(), false, 6);
  press(Qt::Key_Down);
  press(Qt::Key_Down);
  press(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(current(), 0u);
  press(Qt::Key_Down);
  press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(current(), 5u);
  EXPECT_EQ(selection->get().ordered(), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
  press(Qt::Key_Down, Qt::AltModifier | Qt::MetaModifier);  // ignored modifiers
  EXPECT_EQ(current(), 5u);
  EXPECT_TRUE(parent->keys.empty());
}

TEST_F(SelectableListTest, OnAnEmptyListAnArrowIsHandledBeforeAnyShortcutAndChangesNothing) {
  make(Kind::highlight, ListLayout::column(), false, 0);
  int shortcuts = 0;
  // Qt asks the focused widget through a ShortcutOverride event before it fires a shortcut. The
  // count stays 0 only if the list claims Down there, even with no rows.
  auto* down = new QShortcut(QKeySequence(Qt::Key_Down), &stage->root());
  QObject::connect(down, &QShortcut::activated, [&] { ++shortcuts; });
  const Selection before = selection->get();
  press(Qt::Key_Down);
  EXPECT_EQ(selection->get(), before);
  EXPECT_TRUE(parent->keys.empty());
  EXPECT_EQ(shortcuts, 0);
  press(Qt::Key_Left);  // not the list's: the shortcut map and the parent may have it
  EXPECT_EQ(parent->keys, std::vector<int>{Qt::Key_Left});
}

// Shift+Down from the first row highlights two rows. The first Escape has something to narrow and
// is used up; the second finds one row and goes to the parent.
TEST_F(SelectableListTest, EscapeNarrowsTwoHighlightedRowsAndPassesOnWithOne) {
  make(Kind::highlight, ListLayout::column(), false);
  press(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(selection->get().selected().size(), 2u);
  press(Qt::Key_Escape);
  EXPECT_EQ(selection->get().selected().size(), 1u);
  EXPECT_TRUE(parent->keys.empty());
  press(Qt::Key_Escape);
  EXPECT_EQ(parent->keys, std::vector<int>{Qt::Key_Escape});
}

TEST_F(SelectableListTest, CtrlAAddsEveryTickableRowAndCtrlShiftATakesThemAway) {
  make(Kind::ticks, ListLayout::column(), false, 5,
       [](const std::string& row) { return row != "r2"; });
  Selection value = selection->get();
  // Ctrl+A must add to the ticks, not replace them: r2 fails the filter but stays ticked beside
  // the four added rows. Ctrl+Shift+A removes r2 as well.
  value.toggle("r2");  // ticked already, though not tickable
  selection->set(value);
  press(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selection->get().ordered(), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
  press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(selection->get().selected().empty());
  press(Qt::Key_A, Qt::ControlModifier);
  // Alt is disregarded, so this still works as Ctrl+Shift+A and empties the ticks again.
  press(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_TRUE(selection->get().selected().empty());
  press(Qt::Key_A);
  EXPECT_EQ(parent->keys, std::vector<int>{Qt::Key_A});
}

// With ticks, Space toggles the current row even though an action was given, so the counter stays
// 0. The highlight list in the next test does call the action.
TEST_F(SelectableListTest, SpaceTicksTheCurrentRowOrCallsTheCallersAction) {
  make(Kind::ticks, ListLayout::column(), true, 3,
       [](const std::string& row) { return row != "r1"; });
  press(Qt::Key_Space);
  EXPECT_EQ(selection->get().ordered(), std::vector<std::string>{"r0"});
  press(Qt::Key_Down);
  press(Qt::Key_Space);  // r1 may not be ticked: nothing, handled
  EXPECT_EQ(selection->get().ordered(), std::vector<std::string>{"r0"});
  EXPECT_EQ(spaces, 0);
  EXPECT_TRUE(parent->keys.empty());
}

TEST_F(SelectableListTest, KeysWithoutTheirActionsAndThePageKeysPassOn) {
  make(Kind::highlight, ListLayout::column(), false);
  const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete,   Qt::Key_Home,
                          Qt::Key_End,    Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_Space};
  for (Qt::Key key : keys) press(key);
  // Key code 0 with the delete character as its text. Without an action it reaches the parent as
  // 0; with one it counts as a delete, making three together with Backspace and Delete.
  QKeyEvent erase(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x7F)));
  QApplication::sendEvent(list, &erase);
  EXPECT_EQ(parent->keys,
            (std::vector<int>{Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home,
                              Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space, 0}));

  make(Kind::highlight, ListLayout::column(), true);
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Space}) press(key);
  QKeyEvent again(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x7F)));
  QApplication::sendEvent(list, &again);
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(deletes, 3);
  EXPECT_EQ(spaces, 1);
  EXPECT_TRUE(parent->keys.empty());
}

TEST_F(SelectableListTest, TheEditMenusSelectAllReachesTheFocusedListOrTheFocusedField) {
  make(Kind::ticks, ListLayout::column(), false, 4,
       [](const std::string& row) { return row != "r3"; });
  QAction* selectAll = nullptr;
  for (QAction* top : menus->actions())
    for (QAction* item : top->menu()->actions())
      if (item->text() == "Select All") selectAll = item;
  ASSERT_NE(selectAll, nullptr);
  // Triggers the menu item itself rather than a key, so the command has to find the focused widget
  // on its own. r3 is not tickable and stays out.
  selectAll->trigger();
  EXPECT_EQ(selection->get().ordered(), (std::vector<std::string>{"r0", "r1", "r2"}));

  // The ticks are cleared so that a Select All wrongly reaching the list would show at the end,
  // once the field has the focus.
  Selection none = selection->get();
  none.selectNone();
  selection->set(none);
  field->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
  EXPECT_FALSE(focus->get());
  field->deselect();
  selectAll->trigger();
  EXPECT_EQ(field->selectedText(), "some text");
  EXPECT_TRUE(selection->get().selected().empty());
}

TEST_F(SelectableListTest, AClickOnTheViewFocusesTheList) {
  make(Kind::highlight, ListLayout::column(), false);
  field->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
  // The click lands on the caller's view, not on the list around it, and must move the focus and
  // set the shared flag too.
  QTest::mouseClick(list->view(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(list->hasFocus());
  EXPECT_TRUE(focus->get());
}

}  // namespace
}  // namespace crandle::ui
