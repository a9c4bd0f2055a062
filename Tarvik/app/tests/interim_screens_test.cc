// The program's screens: the main view with the flights over it, the first run's buttons and
// its close by hand, and the settings switches.

#include "Tarvik/app/screens/interim_screens.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/dock_flights.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/tests/model_fixture.h"
#include "mac-adapters/text/catalog_search.h"

namespace tarvik {
namespace {

// Drives the main view, the first run's window, the status menu and the settings page over a model
// from the fixture, and checks both what shows and what reaches the model. SetUp makes the
// application and the text search ready before a test builds a widget. The first run reports its
// end through callbacks that write into `finished` and `reopened`, so tests read the outcome there
// and not from the window.
class InterimScreensTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  void SetUp() override {
    crandle::ui::testing::ensureApplication();
    // The comma expression calls useSearch for its effect and yields true, so the static's
    // initializer runs it once per process, however many tests pass through SetUp.
    static const bool catalog = (TextCatalog::useSearch(liveCatalogSearch()), true);
    (void)catalog;
    model = make();
  }

  // The setup points at `monitor` and its callbacks capture the fixture, so it must not be used
  // after the test. The monitor's check returns true, which means a run starts with access unless
  // a test swaps the pointer.
  FirstRunSetup firstRunSetup(int step) {
    return {.model = model,
            .fullDiskAccess = &monitor,
            .notify = FirstRun::Notify::notAsked,
            .step = step,
            .finish = [this](bool scan) { finished.push_back(scan); },
            .reopen = [this] { ++reopened; }};
  }

  // A Qt widget counts as visible only when its ancestors are too, so this list stays empty until
  // the window has been shown.
  static QStringList buttonTexts(QWidget* root) {
    QStringList texts;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
      if (button->isVisible()) texts << button->text();
    }
    return texts;
  }

  std::shared_ptr<TarvikModel> model;
  crandle::ui::PermissionMonitor monitor{crandle::Permission::fullDiskAccess(),
                                         [] { return true; }};
  // One entry for each call of `finish`, telling whether a scan was asked for. An empty vector
  // means the run never finished, which a plain bool could not tell from {false}.
  std::vector<bool> finished;
  int reopened = 0;
};

TEST_F(InterimScreensTest, TheMainWindowShowsTheMainViewWithTheFlightsOverIt) {
  InterimScreens screens;
  std::unique_ptr<QWidget> view(screens.mainView(model));
  auto* main = dynamic_cast<screens::MainView*>(view.get());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->sidebar().areas().size(), 6u);
  // Only direct children are searched, so an overlay nested deeper, inside one of the areas, would
  // not satisfy the check.
  const QList<QWidget*> children = main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  EXPECT_TRUE(std::ranges::any_of(children, [](QWidget* child) {
    return dynamic_cast<crandle::ui::DockFlightOverlay*>(child) != nullptr;
  }));
}

TEST_F(InterimScreensTest, TheFirstRunShowsItsStepsButtonsAndSavesTheStep) {
  InterimFirstRun firstRun(firstRunSetup(0));
  firstRun.show();
  QWidget* window = firstRun.window().window();
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(buttonTexts(window), QStringList{"Next"});

  firstRun.press(FirstRun::Action::next);
  EXPECT_EQ(firstRun.step(), 1);
  EXPECT_EQ(model->settings->firstRunStep, 1);
  // The wait's result is dropped because the next line checks the same count and prints the real
  // number when it differs.
  crandle::ui::testing::waitFor([&] { return buttonTexts(window).size() == 3; }, 1);
  EXPECT_EQ(buttonTexts(window).size(), 3) << "with access: settings, back, continue";

  firstRun.press(FirstRun::Action::continueOn);
  firstRun.press(FirstRun::Action::runQuickScan);
  EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(InterimScreensTest, ClosingByHandFinishesWithoutAScanButLeavingDoesNot) {
  {
    // The inner block destroys this run before `finished` is cleared, so nothing it reports can
    // reach the checks on leaving.
    InterimFirstRun firstRun(firstRunSetup(2));
    firstRun.show();
    firstRun.window().window()->close();
    EXPECT_EQ(finished, std::vector<bool>{false});
  }
  finished.clear();
  InterimFirstRun leaving(firstRunSetup(1));
  leaving.show();
  leaving.leave();
  EXPECT_FALSE(leaving.window().isVisible());
  EXPECT_TRUE(finished.empty());

  InterimFirstRun reopening(firstRunSetup(1));
  reopening.press(FirstRun::Action::quitAndReopen);
  EXPECT_EQ(reopened, 1);
}

TEST_F(InterimScreensTest, EscapeSkipsTheAccessStepOnlyWithoutAccess) {
  crandle::ui::PermissionMonitor without{crandle::Permission::fullDiskAccess(),
                                         [] { return false; }};
  FirstRunSetup setup = firstRunSetup(1);
  setup.fullDiskAccess = &without;
  InterimFirstRun firstRun(setup);
  firstRun.show();
  QWidget* window = firstRun.window().window();
  // Qt matches window shortcuts only in the active window, so the keys are sent once activation
  // has happened.
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return window->isActiveWindow(); }));
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(firstRun.step(), 2);
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(firstRun.step(), 2) << "Escape does nothing on the last step";
  EXPECT_TRUE(finished.empty());
}

TEST_F(InterimScreensTest, TheStatusItemsMenuOpensTheWindowOrSettingsOrQuits) {
  InterimScreens screens;
  std::vector<std::string> pressed;
  const auto status = screens.status({.model = model,
                                      .showMainWindow = [&] { pressed.push_back("open"); },
                                      .openSettings = [&] { pressed.push_back("settings"); },
                                      .quit = [&] { pressed.push_back("quit"); }});
  QMenu* menu = nullptr;
  // The menu is looked up among the application's top-level widgets; with several menus the last
  // one found would win.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* found = qobject_cast<QMenu*>(widget)) menu = found;
  }
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  // The separator is an action too: it adds the empty text and its trigger calls nothing, hence
  // four texts but three presses.
  for (QAction* action : menu->actions()) {
    texts << action->text();
    action->trigger();
  }
  EXPECT_EQ(texts, (QStringList{"Open Tarvik", "Settings…", "", "Quit"}));
  EXPECT_EQ(pressed, (std::vector<std::string>{"open", "settings", "quit"}));
}

TEST_F(InterimScreensTest, SettingsSwitchesGoThroughTheModel) {
  InterimScreens screens;
  std::unique_ptr<QWidget> page(screens.settingsView(model));
  // The switches are picked by their place in the page, so adding or moving one shifts index 2.
  const QList<QCheckBox*> switches = page->findChildren<QCheckBox*>();
  ASSERT_EQ(switches.size(), 5);
  EXPECT_TRUE(switches[2]->isChecked()) << "the status item shows by default";
  switches[2]->setChecked(false);
  // Memory and the saved file are both checked, so a switch that changed the settings without
  // storing them would fail.
  EXPECT_FALSE(model->settings->showIcon);
  EXPECT_NE(app->files["settings.json"].find("\"showIcon\":false"), std::string::npos);
}

}  // namespace
}  // namespace tarvik
