/*
 * Builds the standard menu bar and triggers its actions directly, checking both the table of
 * titles and keys and what each kind of command acts on. Edit commands go to the focused widget,
 * Find is announced through the shared FindNotifier with the active window, and Close and Minimize
 * work on that window. Tests that depend on focus or activation therefore wait until it has
 * arrived before they trigger anything.
 */
#include "CrandleUI/standard_menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "CrandleUI/glass_window.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

class StandardMenusTest : public ::testing::Test {
 protected:
  // The application object has to exist before any widget, so it is ensured before the menu bar is
  // built. Passing nullopt for the help callback leaves out the Help menu.
  StandardMenusTest() {
    testing::ensureApplication();
    bar_.reset(StandardMenus::build(
        "Tarvik", [this] { ++settingsRuns_; }, std::nullopt));
  }

  // Index 0 is the application menu, 1 is Edit and 2 is Window; at() requires the index to be in
  // range.
  QMenu* menu(int index) const { return bar_->actions().at(index)->menu(); }
  // Matches the whole title, including the ellipsis character in "Settings…". Returns null when
  // nothing matches, so a renamed command must be renamed in the callers too.
  QAction* action(int menuIndex, const QString& title) const {
    for (QAction* a : menu(menuIndex)->actions())
      if (a->text() == title) return a;
    return nullptr;
  }

  int settingsRuns_ = 0;
  std::unique_ptr<QMenuBar> bar_;
};

TEST_F(StandardMenusTest, TheMenusCarryTheStandardCommandsOnCtrlKeys) {
  QStringList titles;
  for (QAction* top : bar_->actions()) titles << top->text();
  EXPECT_EQ(titles, (QStringList{"Tarvik", "Edit", "Window"}));

  struct Case {
    int menu;
    QString title;
    QString keys;
  } cases[] = {
      {0, "Settings…", "Ctrl+,"},  {0, "Quit Tarvik", "Ctrl+Q"}, {1, "Undo", "Ctrl+Z"},
      {1, "Redo", "Ctrl+Shift+Z"}, {1, "Cut", "Ctrl+X"},         {1, "Copy", "Ctrl+C"},
      {1, "Paste", "Ctrl+V"},      {1, "Select All", "Ctrl+A"},  {1, "Find", "Ctrl+F"},
      {2, "Minimize", "Ctrl+M"},   {2, "Close", "Ctrl+W"},
  };
  for (const Case& c : cases) {
    QAction* a = action(c.menu, c.title);
    // Stops the test before a missing action is dereferenced, and names the title that was not
    // found.
    ASSERT_NE(a, nullptr) << c.title.toStdString();
    EXPECT_EQ(a->shortcut(), QKeySequence(c.keys)) << c.title.toStdString();
    // With the application context a shortcut is not tied to the one window that holds the action.
    EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut);
  }
  action(0, "Settings…")->trigger();
  EXPECT_EQ(settingsRuns_, 1);

  std::unique_ptr<QMenuBar> withHelp(StandardMenus::build(
      "Tarvik", [] {}, [] {}));
  // Asserted first because at(3) is valid only if the help callback added a fourth menu.
  ASSERT_EQ(withHelp->actions().size(), 4);
  EXPECT_EQ(withHelp->actions().at(3)->text(), "Help");
  EXPECT_EQ(withHelp->actions().at(3)->menu()->actions().at(0)->text(), "Tarvik Help");
}

TEST_F(StandardMenusTest, QuitEndsTheRunningEventLoop) {
  QTimer quit;
  quit.setSingleShot(true);
  QObject::connect(&quit, &QTimer::timeout, [&] { action(0, "Quit Tarvik")->trigger(); });
  // Ends the loop with another code should Quit not end it.
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
  // A zero timer fires only once the loop runs; a quit triggered before exec() would have no
  // effect on it.
  quit.start(0);
  giveUp.start(5000);
  EXPECT_EQ(QApplication::exec(), 0);
  // Still pending means the loop ended through Quit and not through the five-second fallback,
  // which would have returned 7.
  EXPECT_TRUE(giveUp.isActive());
}

TEST_F(StandardMenusTest, FindWithNoActiveWindowAnnouncesNoWindow) {
  std::vector<QWidget*> windows;
  const auto connection = QObject::connect(&FindNotifier::shared(), &FindNotifier::find,
                                           [&](QWidget* window) { windows.push_back(window); });
  // A window left active by another test would be announced in place of null, so this condition is
  // checked first.
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  action(1, "Find")->trigger();
  // The notifier is shared and the lambda refers to a local vector, so the connection must not
  // outlast the test.
  QObject::disconnect(connection);
  // Find still announces once without a window: one null entry is expected, not an empty list.
  EXPECT_EQ(windows, std::vector<QWidget*>{nullptr});
  EXPECT_EQ(FindNotifier::shared().objectName(), "crandle.find");
}

TEST_F(StandardMenusTest, EditCommandsReachTheFocusedFieldAndKeysWorkWithoutAMenuBar) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit("startup items");
  layout->addWidget(field);
  layout->addWidget(new QLabel("no slots here"));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == &window; }));
  field->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
  // Drops any selection that came with the focus, so the selected text below can only come from
  // Select All.
  field->deselect();

  action(1, "Select All")->trigger();
  EXPECT_EQ(field->selectedText(), "startup items");
  // Cut relies on the selection made just before: the text goes from "startup items" to empty, and
  // Undo brings it back.
  action(1, "Cut")->trigger();
  EXPECT_EQ(field->text(), "");
  action(1, "Undo")->trigger();
  EXPECT_EQ(field->text(), "startup items");

  // The window got the actions when it showed, so Ctrl+F works with no menu bar on screen.
  EXPECT_TRUE(window.actions().contains(action(1, "Find")));
  std::vector<QWidget*> found;
  const auto connection = QObject::connect(&FindNotifier::shared(), &FindNotifier::find,
                                           [&](QWidget* w) { found.push_back(w); });
  // The key goes to the line edit, but the announcement is expected to carry its window.
  QTest::keyClick(field, Qt::Key_F, Qt::ControlModifier);
  QObject::disconnect(connection);
  EXPECT_EQ(found, std::vector<QWidget*>{&window});
}

TEST_F(StandardMenusTest, CloseAsksTheGlassWindowsGateAndMinimizeActsOnTheActiveWindow) {
  bool allow = false;
  GlassWindow glass(false, false);
  // The gate reads allow by reference at each close, so changing the variable is enough to turn a
  // refused Close into an accepted one.
  glass.show(
      "Settings", QSize(300, 200), std::nullopt, [&] { return allow; },
      [] { return new QLabel("content"); });
  glass.window()->activateWindow();
  ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == glass.window(); }));
  action(2, "Close")->trigger();
  EXPECT_TRUE(glass.isVisible());
  allow = true;
  action(2, "Close")->trigger();
  EXPECT_FALSE(glass.isVisible());

  // The glass window is closed by now, so Minimize needs another active window to act on.
  QWidget plain;
  plain.show();
  plain.activateWindow();
  ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == &plain; }));
  action(2, "Minimize")->trigger();
  // The window system may apply the new state later, so the test waits for it instead of checking
  // once.
  EXPECT_TRUE(testing::waitFor([&] { return plain.isMinimized(); }));
}

}  // namespace
}  // namespace crandle::ui
