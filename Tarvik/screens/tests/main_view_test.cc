// The main window's view over a real model: tiles and Ctrl+digits, the Held count held back
// by landings, subtitles, the look on showing, Check Again, the hold bar and the hosts of the
// trust sheet and the message alert.

#include "Tarvik/screens/main/main_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/glass.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/tests/model_fixture.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "TarvikCore/text/words.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik::screens {
namespace {

HeldItem heldFile(const std::string& path) {
  return HeldItem{.id = base::UUID::random(),
                  .group = base::UUID::random(),
                  .original = rimvale::ItemPath(path),
                  .mode = 0644,
                  .xattrs = {},
                  .sha256 = "",
                  .bytes = 1,
                  .title = path,
                  .why = {},
                  .held = base::Date(0)};
}

class MainViewTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  MainViewTest() {
    crandle::ui::testing::ensureApplication();
    sources.items = [this] {
      ++looks_;
      return std::vector<StartupItem>{};
    };
    // The Status area reads the Mac checks each time it shows, the Held area the held files.
    sources.checks = [] { return std::vector<SystemCheck>{}; };
    sources.holding = [this] { return mac_.holding(); };
    // The Access area reads access and samples live use when it shows.
    sources.access = [] { return AccessList(); };
    sources.grants = [](bool, base::Date at) { return GrantRead::off(at); };
    sources.accessFacts = [](const GrantRead&, const LiveUse& live) {
      return AccessFacts{
          .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = {}};
    };
    sources.managed = [] { return std::optional<bool>(false); };
    sources.liveUse = [](bool) { return LiveUse::none; };
    model_ = make();
    model_->began = true;
    view_ = std::make_unique<MainView>(model_);
    view_->resize(MainView::kOpeningSize);
  }

  void showView() {
    view_->show();
    QCoreApplication::processEvents();
    loop.runUntilIdle();
  }

  const crandle::ui::FlowArea& tile(std::size_t index) const {
    return view_->sidebar().areas().at(index);
  }

  tarvik::testing::TestMac mac_;
  std::shared_ptr<TarvikModel> model_;
  std::unique_ptr<MainView> view_;
  int looks_ = 0;
};

TEST_F(MainViewTest, SixTilesInOrderAndCtrlDigitsChooseThem) {
  showView();
  const QStringList titles{"Status", "Scan", "Startup", "Access", "Held", "Log"};
  ASSERT_EQ(view_->sidebar().areas().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tile(i).title, titles[i]);
  EXPECT_EQ(view_->minimumSize(), QSize(860, 560));
  QTest::keyClick(view_.get(), Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(*model_->area, Area::startup);
  EXPECT_EQ(view_->title().text(), "Startup");
}

TEST_F(MainViewTest, TheHeldCountWaitsForItsFlightsToLand) {
  model_->held.set({heldFile("/a"), heldFile("/b"), heldFile("/c")});
  model_->motion->landingOnHeld.set(1);
  EXPECT_EQ(tile(4).count, 2);
  EXPECT_EQ(tile(4).countSpoken, "2 held");
  model_->motion->landingOnHeld.set(0);
  EXPECT_EQ(tile(4).count, 3);
  model_->motion->landingOnHeld.set(4);
  EXPECT_EQ(tile(4).count, 0);
}

TEST_F(MainViewTest, ShowingLooksOnceAndTheSubtitleFollowsTheList) {
  model_->area.set(Area::startup);
  EXPECT_EQ(view_->subtitle(), "");
  showView();
  EXPECT_EQ(looks_, 1);
  ASSERT_TRUE(model_->startup->has_value());
  EXPECT_EQ(view_->subtitle(), "0 things start by themselves on this Mac");
  view_->hide();
  showView();
  EXPECT_EQ(looks_, 1);
  model_->area.set(Area::access);
  EXPECT_EQ(view_->subtitle(), "What each installed app says it may ask macOS for");
  model_->area.set(Area::held);
  EXPECT_EQ(view_->subtitle(), "");
}

TEST_F(MainViewTest, CheckAgainOnlyInStatusAndStartupAndNotWhileLooking) {
  showView();
  model_->area.set(Area::status);
  ASSERT_NE(view_->checkAgain(), nullptr);
  EXPECT_TRUE(view_->checkAgain()->isEnabled());
  QTest::keyClick(view_.get(), Qt::Key_R, Qt::ControlModifier);
  loop.runUntilIdle();
  EXPECT_EQ(looks_, 2);
  EXPECT_EQ(view_->spinner("readingSpinner"), nullptr);
  model_->looking.set(true);
  EXPECT_FALSE(view_->checkAgain()->isEnabled());
  ASSERT_NE(view_->spinner("readingSpinner"), nullptr);
  EXPECT_EQ(view_->spinner("readingSpinner")->accessibleName(), "Reading what starts by itself");
  model_->looking.set(false);
  model_->area.set(Area::scan);
  EXPECT_EQ(view_->checkAgain(), nullptr);
  QTest::keyClick(view_.get(), Qt::Key_R, Qt::ControlModifier);
  loop.runUntilIdle();
  EXPECT_EQ(looks_, 2);
}

TEST_F(MainViewTest, TheHoldBarForAnUnusualEntryWithFilesToHold) {
  showView();
  StartupList list{};
  list.entries = {testing::entryAt(Level::unusual), testing::entryAt(Level::plainScript)};
  list.entries[1].item.path = rimvale::ItemPath("/L/script.plist");
  model_->startup.set(list);
  model_->area.set(Area::startup);
  model_->refreshStartupRows();
  ASSERT_NE(view_->holdBar(), nullptr);
  EXPECT_EQ(view_->holdBar()->button()->text(),
            QString::fromStdString(Words::holdName(list.entries[0].item.name())));
  EXPECT_TRUE(view_->holdBar()->button()->isEnabled());
  model_->holdingBusy.set(true);
  EXPECT_FALSE(view_->holdBar()->button()->isEnabled());
  ASSERT_NE(view_->spinner("holdingSpinner"), nullptr);
  EXPECT_EQ(view_->spinner("holdingSpinner")->accessibleName(), "Working on held files");
  model_->holdingBusy.set(false);
  crandle::ListSelection<std::string> rows = *model_->rows;
  rows.set("/L/script.plist");
  model_->rows.set(rows);
  EXPECT_EQ(view_->holdBar(), nullptr);
  model_->area.set(Area::status);
  EXPECT_EQ(view_->holdBar(), nullptr);
}

TEST_F(MainViewTest, TheAlertShowsTheMessageAndDoneClearsIt) {
  showView();
  model_->message.set("X");
  ASSERT_NE(view_->alert(), nullptr);
  EXPECT_EQ(view_->alert()->text(), "X");
  ASSERT_EQ(view_->alert()->buttons().size(), 1);
  EXPECT_EQ(view_->alert()->buttons()[0]->text(), "Done");
  view_->alert()->buttons()[0]->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(*model_->message, std::nullopt);
}

TEST_F(MainViewTest, ANewAskReplacesTheSheet) {
  showView();
  const StartupEntry entry = testing::entryAt(Level::unusual);
  model_->trustAsk.set(TrustAsk{.id = base::UUID::random(), .entries = {entry}, .left = {}});
  ASSERT_NE(view_->trustSheet(), nullptr);
  TrustSheet* first = view_->trustSheet();
  const TrustAsk second{.id = base::UUID::random(), .entries = {entry}, .left = {}};
  model_->trustAsk.set(second);
  ASSERT_NE(view_->trustSheet(), nullptr);
  EXPECT_NE(view_->trustSheet(), first);
  EXPECT_EQ(view_->trustSheet()->ask().id, second.id);
  ASSERT_TRUE(*model_->trustAsk);
  EXPECT_EQ((*model_->trustAsk)->id, second.id);
  crandle::ui::testing::savePng(crandle::ui::testing::render(*view_), "main-view");
}

}  // namespace
}  // namespace tarvik::screens
