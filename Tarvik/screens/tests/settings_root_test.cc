// The settings window's content over a real model: the tab kept in its navigation, the General
// tab's menu-bar switch and updates row, and the About tab's lines and report field.

#include "Tarvik/screens/settings/settings_root.h"

#include <gtest/gtest.h>

#include <QTest>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/general_settings_tab.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/menu_bar_icon_card.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/settings_shell.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/undo_line.h"
#include "Tarvik/screens/settings/checks_tab.h"
#include "Tarvik/screens/tests/status_stage.h"
#include "TarvikCore/text/words.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik::screens {
namespace {

// An updater that is set up, its check counted and its state changed by the test.
class FakeUpdates final : public UpdatesSource {
 public:
  bool configured() const override { return true; }
  bool canCheck() const override { return *canCheck_; }
  void check() override { ++checks; }
  // The bool that canCheck_ hands on is dropped, so a listener learns only that something changed
  // and has to read canCheck() again for the new state. The observation returned is the one
  // canCheck_ made.
  Observation observe(std::function<void()> changed) override {
    return canCheck_.observe([changed = std::move(changed)](bool) { changed(); });
  }
  void setCanCheck(bool can) { canCheck_.set(can); }

  int checks = 0;

 private:
  // Starts false, so a page placed with this updater shows its check button disabled until the
  // test calls setCanCheck(true).
  Published<bool> canCheck_{false};
};

// No catalog of other apps and no report services reach outside the test.
crandle::ui::AboutSettingsTab::Services quietServices() {
  // Answers each request with nothing, whatever the address, so the About tab is built without a
  // catalog and without a network.
  struct NoCatalog final : crandle::VaskelCatalog::Fetcher {
    std::optional<Response> get(const std::string&) const override { return std::nullopt; }
  };
  return {std::make_shared<NoCatalog>(),
          crandle::ui::ReportServices{.facts = {}, .log = nullptr, .mail = {}}};
}

// Holds what has to outlast a single settings page: the navigation, the tray answer and the Mac
// that the holding source works on. The base class supplies the stage, the model and the fake
// system, so a test can place a page, delete it and place another over the same state.
class SettingsRootTest : public testing::StatusStage {
 protected:
  SettingsRootTest() : StatusStage(QSize(640, 900), crandle::ui::AppearanceMatch::light) {
    // Set before makeForScreens(), so that the model is made with this holding source already in
    // place. The members below are built before this body runs, so the lambda can use holdingMac_
    // from the start.
    sources.holding = [this](HoldingStore::Helper helper) {
      return holdingMac_.holding().asking(std::move(helper));
    };
    model_ = makeForScreens();
  }

  // Builds a page over the fixture's model and navigation, shows it and runs the loop dry, so that
  // a test sees the page settled. The stage's root is the parent and owns the page; a test that
  // wants a second page deletes the first itself. The updater comes in as a weak pointer, so the
  // caller must keep its own shared pointer for as long as the updater should exist.
  SettingsRoot* place(std::weak_ptr<UpdatesSource> updates = {}) {
    // The tray lambda reads tray_ at each call instead of copying it, so a test can change the
    // answer after the page is placed.
    auto* root = new SettingsRoot(
        model_, nav_, std::move(updates), [this] { return tray_; }, quietServices(),
        &stage_.root());
    stack(root);
    stage_.show();
    loop.runUntilIdle();
    return root;
  }

  tarvik::testing::TestMac holdingMac_;
  std::shared_ptr<SettingsNav> nav_ = std::make_shared<SettingsNav>();
  bool tray_ = true;
};

TEST_F(SettingsRootTest, TheChosenTabOutlivesTheContent) {
  SettingsRoot* root = place();
  EXPECT_EQ(root->shell()->selection(), "general");
  ASSERT_NE(root->generalTab(), nullptr);
  // Chips are chosen by position: 1 is Checks, which the navigation then holds as
  // SettingsTab::checks.
  root->shell()->chips()->choose(1);
  EXPECT_EQ(*nav_->tab, SettingsTab::checks);
  auto* checks = dynamic_cast<ChecksTab*>(root->tab());
  ASSERT_NE(checks, nullptr);
  EXPECT_FALSE(checks->checking());
  EXPECT_EQ(checks->undoLine()->parentWidget(), root->shell()->tabScroll())
      << "the undo line floats over the visible part of the tab";
  // generalTab() is null while another tab shows, which is why other tests check it before use.
  EXPECT_EQ(root->generalTab(), nullptr);
  delete root;

  SettingsRoot* again = place();
  EXPECT_EQ(again->shell()->selection(), "checks");
  EXPECT_NE(dynamic_cast<ChecksTab*>(again->tab()), nullptr);
  // The other direction: the navigation is set and the shell's selection follows, with no chip
  // chosen.
  nav_->tab.set(SettingsTab::about);
  // The undo line is a child of the scroll area and not of the tab, so it would stay behind if it
  // were not removed along with the tab.
  EXPECT_TRUE(testing::below<crandle::ui::UndoLine>(again->shell()->tabScroll()).empty())
      << "the Checks tab's lines went with it";
  EXPECT_EQ(again->shell()->selection(), "about");
  EXPECT_NE(dynamic_cast<crandle::ui::AboutSettingsTab*>(again->tab()), nullptr);
}

// A setting changed in the Checks tab that cannot be saved is said over the part of the tab in
// view, not at the foot of the whole tab, and the card goes with the tab.
TEST_F(SettingsRootTest, TheChecksTabSaysAFailedSaveWhereItCanBeSeen) {
  SettingsRoot* root = place();
  root->shell()->chips()->choose(1);
  auto* checks = dynamic_cast<ChecksTab*>(root->tab());
  ASSERT_NE(checks, nullptr);
  QWidget* view = root->shell()->tabScroll();
  // If the whole tab fitted in its view, a card at the foot of the tab would be visible too and
  // the check below would prove nothing.
  ASSERT_LT(view->height(), checks->height()) << "the tab is taller than its view";
  // Turned on only after the page is placed, so the failure meets the one save made below.
  app->failWrites = true;
  TarvikSettings changed = *model_->settings;
  // Flipping the value makes the settings differ whatever the default is.
  changed.watchDownloads = !changed.watchDownloads;
  model_->setSettings(changed);
  const crandle::ui::NoticeCard* alert = checks->messageAlert()->card();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->titleText()->text(), "Tarvik couldn't save its settings.");
  EXPECT_EQ(alert->parentWidget(), view);
  // The card's geometry is in its parent's coordinates, and the parent was just shown to be the
  // view, so the two rectangles can be compared directly.
  EXPECT_TRUE(view->rect().contains(alert->geometry())) << "the card lies in view";
  nav_->tab.set(SettingsTab::about);
  EXPECT_TRUE(testing::below<crandle::ui::NoticeCard>(view).empty()) << "the card went with it";
}

TEST_F(SettingsRootTest, MenuBarSwitchWritesTheSetting) {
  SettingsRoot* root = place();
  ASSERT_NE(root->menuBarCard(), nullptr);
  EXPECT_TRUE(root->menuBarCard()->showSwitch()->isOn());
  QTest::mouseClick(root->menuBarCard()->showSwitch()->control(), Qt::LeftButton);
  EXPECT_FALSE(model_->settings->showIcon);
  EXPECT_NE(app->files["settings.json"].find("\"showIcon\":false"), std::string::npos);
  // Now the change comes from the model instead of a click, and the switch has to follow it.
  TarvikSettings changed = *model_->settings;
  changed.showIcon = true;
  model_->setSettings(changed);
  EXPECT_TRUE(root->menuBarCard()->showSwitch()->isOn());
}

TEST_F(SettingsRootTest, WithoutATrayTheMenuBarSwitchSaysSoAndChangesNothing) {
  // Must come before place(), since the General tab made there asks for the tray.
  tray_ = false;
  SettingsRoot* root = place();
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()),
                                "settings-general-no-tray");
  ASSERT_NE(root->menuBarCard(), nullptr);
  crandle::ui::SettingsSwitch* row = root->menuBarCard()->showSwitch();
  EXPECT_EQ(row->rowTitle()->title()->text(), "Show in the menu bar");
  EXPECT_EQ(row->rowTitle()->detail()->text(), "This desktop has no tray for Tarvik's icon.");
  EXPECT_FALSE(row->isEnabled());
  const std::string saved = app->files["settings.json"];
  QTest::mouseClick(row->control(), Qt::LeftButton);
  EXPECT_TRUE(model_->settings->showIcon);
  EXPECT_EQ(app->files["settings.json"], saved);

  // A tray that came meanwhile is seen when General is made again.
  tray_ = true;
  // The detour through Checks is what gets General made again; row belongs to the earlier General,
  // so the card is fetched anew below.
  nav_->tab.set(SettingsTab::checks);
  nav_->tab.set(SettingsTab::general);
  ASSERT_NE(root->menuBarCard(), nullptr);
  EXPECT_TRUE(root->menuBarCard()->showSwitch()->isEnabled());
}

TEST_F(SettingsRootTest, UpdatesRowFollowsTheSource) {
  SettingsRoot* plain = place();
  ASSERT_NE(plain->generalTab(), nullptr);
  ASSERT_NE(plain->generalTab()->updateDetailLabel(), nullptr);
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()), "settings-general");
  EXPECT_EQ(plain->generalTab()->updateDetailLabel()->text().toStdString(),
            crandle::Copy::Settings::updatesNotSetUp());
  // Either no button or a disabled one passes; the first half also guards the second against null.
  EXPECT_FALSE(plain->generalTab()->checkButton() &&
               plain->generalTab()->checkButton()->isEnabled())
      << "without an updater there is nothing to check";
  delete plain;

  auto updates = std::make_shared<FakeUpdates>();
  SettingsRoot* root = place(updates);
  crandle::ui::GeneralSettingsTab* general = root->generalTab();
  ASSERT_NE(general->checkButton(), nullptr);
  EXPECT_FALSE(general->checkButton()->isEnabled());
  updates->setCanCheck(true);
  // The tab and its button are asked for again, so the check holds even if the change of state
  // made them anew.
  ASSERT_NE(root->generalTab()->checkButton(), nullptr);
  EXPECT_TRUE(root->generalTab()->checkButton()->isEnabled());
  QTest::mouseClick(root->generalTab()->checkButton(), Qt::LeftButton);
  EXPECT_EQ(updates->checks, 1);

  // Once the updater is gone the row reads as not set up and a check does nothing.
  updates.reset();
  EXPECT_EQ(updatesState({}).configured, false);
  // Nothing to expect here: the call passes by returning without an updater to reach.
  updatesState({}).check();
}

TEST_F(SettingsRootTest, TheWholeWindowTakesTheAccentItsTintAndTheModelsCalls) {
  SettingsRoot* root = place();
  const crandle::ui::Accent& accent = model_->context->accent();
  // With the standard accent, a widget that never received the model's accent would pass the loop
  // below as well.
  ASSERT_NE(accent.name, crandle::ui::Accent::standard().name);
  for (QWidget* widget : {root->window(), root->tab()}) {
    EXPECT_EQ(crandle::ui::UiEnv::accent(widget).name, accent.name);
    // The ink is resolved for each widget in turn, then compared with that widget's own palette.
    const QColor tint = crandle::ui::tokenColor(accent.ink, widget);
    EXPECT_EQ(widget->palette().color(QPalette::Highlight), tint);
    EXPECT_EQ(widget->palette().color(QPalette::Link), tint);
  }
  // The kit's tabs reach the system through the model's calls, not the live ones.
  const crandle::ui::MacCalls calls = crandle::ui::UiEnv::macCalls(root->tab());
  EXPECT_FALSE(calls.isLive);
  ASSERT_TRUE(calls.open(QUrl("https://tarvik.invalid/help")));
  EXPECT_EQ(system.opened, std::vector<std::string>{"https://tarvik.invalid/help"});
  calls.openLoginItems();
  EXPECT_EQ(system.loginItemsOpened, 1);
}

TEST_F(SettingsRootTest, AboutLinesAndTheRulesField) {
  nav_->tab.set(SettingsTab::about);
  SettingsRoot* root = place();
  auto* about = dynamic_cast<crandle::ui::AboutSettingsTab*>(root->tab());
  ASSERT_NE(about, nullptr);
  QStringList texts;
  for (const QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(
      texts.contains("? shows what starts by itself on your Mac and checks files against "
                     "rules for known Mac malware. Part of ?."))
      << texts.join("|").toStdString();
  // The test's build is set up for nothing online, and the tab says so.
  EXPECT_TRUE(texts.contains(QString::fromStdString(Words::offlineCopy())))
      << texts.join("|").toStdString();
  // The text "reach" also matches longer words such as "reaches", so either wording of an online
  // claim fails the test.
  EXPECT_FALSE(std::ranges::any_of(texts, [](const QString& text) {
    return text.contains("goes online for") || text.contains("reach");
  }));

  about->sendReport();
  ASSERT_TRUE(about->report());
  EXPECT_TRUE(about->report()->contains("Rules: none")) << about->report()->toStdString();
  RulePack pack;
  pack.version = 12;
  pack.count = 340;
  pack.date = "2026-02-01";
  model_->rules.set(pack);
  // The first report was written while there were no rules, so a second is asked for; version 12,
  // count 340 and the date then read as "12, 340 rules, 2026-02-01".
  about->sendReport();
  EXPECT_TRUE(about->report()->contains("Rules: 12, 340 rules, 2026-02-01"))
      << about->report()->toStdString();
}

}  // namespace
}  // namespace tarvik::screens
