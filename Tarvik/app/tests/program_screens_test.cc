// The program's screens: the main view with the flights over it, the first run's window with
// its steps, its close by hand and its Escape, and the settings window's tab.

#include "Tarvik/app/screens/program_screens.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/dock_flights.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/settings_shell.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/onboarding/onboarding_view.h"
#include "Tarvik/screens/settings/settings_root.h"
#include "mac-adapters/text/catalog_search.h"

namespace tarvik {
namespace {

// Runs the program's main view, first-run window and settings page over a model from the fixture.
// The first run is driven through its flow object or by real key and close events, and its
// callbacks leave their results in `finished` and `reopened`. Tests compare these with the flow's
// step and the stored settings to tell finishing, leaving and reopening apart.
class ProgramScreensTest : public ::testing::Test, protected testing::ModelFixture {
 protected:
  void SetUp() override {
    crandle::ui::testing::ensureApplication();
    // A function-local static is initialized once, so the catalog search is set by the first
    // test's SetUp and kept for the later ones.
    static const bool catalog = (TextCatalog::useSearch(liveCatalogSearch()), true);
    (void)catalog;
    model = make();
  }

  // `reopen` has to return a bool here, so the comma expression counts the call and then yields
  // true. The setup borrows `monitor` and the fixture, and must not be used after them.
  FirstRunSetup firstRunSetup(int step) {
    return {.model = model,
            .fullDiskAccess = &monitor,
            .notify = FirstRun::Notify::notAsked,
            .step = step,
            .finish = [this](bool scan) { finished.push_back(scan); },
            .reopen = [this] { return ++reopened, true; }};
  }

  static QStringList buttonTexts(QWidget* root) {
    QStringList texts;
    for (auto* button : root->findChildren<crandle::ui::PillButton*>()) {
      if (button->isVisible()) texts << button->text();
    }
    return texts;
  }

  // Asks the view for its bar buttons instead of searching the widgets, with no test of
  // visibility, so the texts come in the bar's own order.
  static QStringList barTexts(FirstRunFront& firstRun) {
    QStringList texts;
    for (QAbstractButton* button : firstRun.window().view()->barButtons()) texts << button->text();
    return texts;
  }

  std::shared_ptr<TarvikModel> model;
  crandle::ui::PermissionMonitor monitor{crandle::Permission::fullDiskAccess(),
                                         [] { return true; }};
  std::vector<bool> finished;
  int reopened = 0;
};

TEST_F(ProgramScreensTest, TheMainWindowShowsTheMainViewWithTheFlightsOverIt) {
  ProgramScreens screens;
  std::unique_ptr<QWidget> view(screens.mainView(model));
  auto* main = dynamic_cast<screens::MainView*>(view.get());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->sidebar().areas().size(), 6u);
  const QList<QWidget*> children = main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  EXPECT_TRUE(std::ranges::any_of(children, [](QWidget* child) {
    return dynamic_cast<crandle::ui::DockFlightOverlay*>(child) != nullptr;
  }));
}

TEST_F(ProgramScreensTest, TheFirstRunIsItsOwnWindowAndSavesTheStep) {
  ProgramScreens screens;
  std::unique_ptr<FirstRunScreen> screen = screens.firstRun(firstRunSetup(0));
  // The factory returns the general FirstRunScreen; the cast checks the concrete type and gives
  // access to its window and flow.
  auto* firstRun = dynamic_cast<FirstRunFront*>(screen.get());
  ASSERT_NE(firstRun, nullptr);
  firstRun->show();
  QWidget* window = firstRun->window().glass().window();
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->size(), QSize(600, 600));
  EXPECT_EQ(buttonTexts(window), QStringList{"Next"});

  screens::FirstRunFlow& flow = firstRun->window().flow();
  // The action goes straight to the flow, without a click. Step 0 becomes 1, and the same number
  // must be in the settings so that a later launch can resume there.
  flow.perform(FirstRun::Action::next);
  EXPECT_EQ(*flow.step, 1);
  EXPECT_EQ(model->settings->firstRunStep, 1);
  EXPECT_EQ(barTexts(*firstRun), (QStringList{"Back", "Continue"})) << "with access";

  flow.perform(FirstRun::Action::continueOn);
  flow.perform(FirstRun::Action::runQuickScan);
  // Exactly one true also shows that continueOn did not finish the run by itself.
  EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST_F(ProgramScreensTest, ClosingByHandFinishesWithoutAScanButLeavingDoesNot) {
  {
    // Scoped so that this run is gone before `finished` is cleared for the next one.
    FirstRunFront firstRun(firstRunSetup(2));
    firstRun.show();
    firstRun.window().glass().window()->close();
    EXPECT_EQ(finished, std::vector<bool>{false});
  }
  finished.clear();
  FirstRunFront leaving(firstRunSetup(1));
  leaving.show();
  // Leaving hides the window as a close does, but must not call `finish`; the empty vector proves
  // it.
  leaving.leave();
  EXPECT_FALSE(leaving.window().glass().isVisible());
  EXPECT_TRUE(finished.empty());

  FirstRunFront reopening(firstRunSetup(1));
  // This run is never shown: the action works on the flow alone.
  reopening.window().flow().perform(FirstRun::Action::quitAndReopen);
  EXPECT_EQ(reopened, 1);
}

TEST_F(ProgramScreensTest, EscapeSkipsTheAccessStepOnlyWithoutAccess) {
  // Declared before the run that points at it, so it is destroyed after it.
  crandle::ui::PermissionMonitor without{crandle::Permission::fullDiskAccess(),
                                         [] { return false; }};
  FirstRunSetup setup = firstRunSetup(1);
  setup.fullDiskAccess = &without;
  FirstRunFront firstRun(setup);
  firstRun.show();
  QWidget* window = firstRun.window().glass().window();
  QApplication::setActiveWindow(window);
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return window->isActiveWindow(); }));
  // Escape moves from step 1 to 2 as access is missing. The second press finds the last step and
  // must neither move on nor finish.
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(*firstRun.window().flow().step, 2);
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(*firstRun.window().flow().step, 2) << "Escape does nothing on the last step";
  EXPECT_TRUE(finished.empty());
}

TEST_F(ProgramScreensTest, TheSettingsViewKeepsTheChosenTab) {
  ProgramScreens screens;
  // Chosen before a page exists, so the screens must remember the tab and apply it when
  // settingsView builds the page.
  screens.chooseSettingsTab(screens::SettingsTab::about);
  std::unique_ptr<QWidget> page(screens.settingsView(model));
  auto* root = dynamic_cast<screens::SettingsRoot*>(page.get());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->shell()->selection(), "about");
  // With the page open, the same call has to switch the existing page at once, without building it
  // again.
  screens.chooseSettingsTab(screens::SettingsTab::general);
  EXPECT_EQ(root->shell()->selection(), "general");
}

}  // namespace
}  // namespace tarvik
