/*
 * Checks how the search field shares the keyboard with a list, with its parent widget and with the
 * Find command. FindStage puts the field in a parent that records keys, in a window with an Escape
 * shortcut that counts, so a key that slips past the field is seen. Focus is passed on through
 * flags: the tests read and set them and expect the editor to follow. The last test covers the
 * placeholder for a search without results.
 */
#include "CrandleUI/find_field.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QShortcut>
#include <QTest>

#include "CrandleUI/pill_button.h"
#include "CrandleUI/standard_menus.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

// Records the keys that reach it: the find field's parent.
class KeyCatcher final : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<int> keys;

 protected:
  // The base class is not called, so the event stays accepted and a caught key travels no further
  // up.
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class FindStage {
 public:
  // The order matters: a widget gets the focus only in an active window, so the window is
  // activated and awaited first, then the flag is raised and the editor awaited.
  explicit FindStage(bool withList) : list(), focus(), stage(QSize(300, 120)) {
    catcher = new KeyCatcher(&stage.root());
    catcher->setGeometry(0, 0, 300, 120);
    find = new FindField("Filter", "", withList ? &list : nullptr, &focus, catcher);
    find->setGeometry(10, 10, 280, 28);
    // Qt offers a key to the window's shortcuts before the focused widget gets it as a press, so
    // this count rises unless the field claims Escape for itself.
    escapes = new QShortcut(QKeySequence(Qt::Key_Escape), &stage.root());
    QObject::connect(escapes, &QShortcut::activated, [this] { ++escapeShortcuts; });
    stage.show();
    stage.root().activateWindow();
    testing::waitFor([this] { return stage.root().isActiveWindow(); });
    focus.set(true);
    testing::waitFor([this] { return find->field()->editor()->hasFocus(); });
  }

  // Through the window, as a real key press comes: shortcuts see it first.
  void press(Qt::Key key) { QTest::keyClick(stage.root().windowHandle(), key); }

  FocusFlag list, focus;  // outlive the field
  testing::Stage stage;
  KeyCatcher* catcher;
  FindField* find;
  QShortcut* escapes;
  int escapeShortcuts = 0;
};

TEST(FindFieldTest, EscapeClearsThenHandsTheKeyboardToTheList) {
  for (bool withList : {true, false}) {
    FindStage s(withList);
    ASSERT_TRUE(s.find->field()->editor()->hasFocus());
    QTest::keyClicks(s.find->field()->editor(), "ab");
    // The first Escape empties the text and keeps the focus; the second finds nothing to clear and
    // gives the focus up.
    s.press(Qt::Key_Escape);
    EXPECT_EQ(s.find->text(), "");
    EXPECT_TRUE(s.focus.value());
    EXPECT_TRUE(s.find->field()->editor()->hasFocus());
    s.press(Qt::Key_Escape);
    EXPECT_FALSE(s.focus.value());
    // Without a list there is no flag to raise, so the field just lets go of the keyboard.
    EXPECT_EQ(s.list.value(), withList);
    EXPECT_EQ(s.escapeShortcuts, 0);
    EXPECT_TRUE(s.catcher->keys.empty());
  }
}

TEST(FindFieldTest, DownGoesToTheListOrOnToTheParent) {
  FindStage without(false);
  // With no list to go to, the key passes to the parent and the field keeps the focus.
  without.press(Qt::Key_Down);
  EXPECT_EQ(without.catcher->keys, std::vector<int>{Qt::Key_Down});
  EXPECT_TRUE(without.focus.value());

  FindStage with(true);
  with.press(Qt::Key_Down);
  EXPECT_TRUE(with.catcher->keys.empty());
  EXPECT_FALSE(with.focus.value());
  EXPECT_TRUE(with.list.value());
}

TEST(FindFieldTest, FindReachesOnlyTheFieldOfItsOwnWindow) {
  FindStage first(true), second(true);
  // Both flags are lowered first, so a raised one can only come from the notice that follows.
  first.focus.set(false);
  second.focus.set(false);
  emit FindNotifier::shared().find(&second.stage.root());
  EXPECT_FALSE(first.focus.value());
  EXPECT_TRUE(second.focus.value());
  second.focus.set(false);
  // A notice that names no window is meant for neither field.
  emit FindNotifier::shared().find(nullptr);
  EXPECT_FALSE(first.focus.value());
  EXPECT_FALSE(second.focus.value());

  // Out of its window the field answers no notice, and follows into a new one.
  testing::ensureApplication();
  auto* loose = new FindField("Filter", "", nullptr, nullptr);
  EXPECT_EQ(loose->home().window(), nullptr);
  // A widget without a parent is its own window in Qt, so the notice names the field itself.
  // home() still reports no window, and the field must stay silent.
  emit FindNotifier::shared().find(loose);
  EXPECT_FALSE(loose->field()->focusFlag()->value());
  loose->setParent(&first.stage.root());
  EXPECT_EQ(loose->home().window(), &first.stage.root());
  loose->setParent(nullptr);
  EXPECT_EQ(loose->home().window(), nullptr);
  // With its parent taken away again, no other widget deletes the field.
  delete loose;
}

TEST(FindFieldTest, NothingMatchesOffersToClearTheSearch) {
  testing::Stage stage(QSize(500, 360));
  int clears = 0;
  // The function handed in becomes the button's action, so a click has to call it exactly once.
  EmptyState* empty = nothingMatches([&] { ++clears; }, &stage.root());
  empty->setGeometry(0, 0, 500, 360);
  stage.show();
  testing::savePng(testing::render(stage.root()), "nothing-matches");
  EXPECT_EQ(empty->heading()->text(), "Nothing matches");
  EXPECT_EQ(empty->line()->text(), "Try fewer letters, or clear the search to see every row.");
  ASSERT_NE(empty->button(), nullptr);
  EXPECT_EQ(empty->button()->text(), "Clear Search");
  EXPECT_TRUE(empty->button()->prominent());
  QTest::mouseClick(empty->button(), Qt::LeftButton, {}, empty->button()->rect().center());
  EXPECT_EQ(clears, 1);
}

}  // namespace
}  // namespace crandle::ui
