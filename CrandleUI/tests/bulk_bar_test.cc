/*
 * Both forms of the bulk bar are checked here: the ticking form, with its count line and its Tick
 * and Untick buttons, and the selected form, with a count and a few actions. Clicks are sent to
 * the real buttons and counted through the callbacks, so the tests cover the wiring as well as the
 * wording.
 */
#include "CrandleUI/bulk_bar.h"

#include <gtest/gtest.h>

#include <QTest>

#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// The bar is a child of the stage's root and goes with it, so the raw pointer needs no delete. The
// callbacks count into this struct, which must therefore outlive any click.
struct BulkStage {
  explicit BulkStage(AppearanceMatch look = AppearanceMatch::light)
      : stage(QSize(600, 60), look, Surface::windowTop().resolve(look)) {}
  BulkBar* ticks(std::int64_t ticked, std::int64_t of, std::optional<std::string> size,
                 Untick untick) {
    bar = new BulkBar(
        ticked, of, size, untick, [this] { ++ticksAll; }, [this] { ++unticks; }, nullptr,
        &stage.root());
    place();
    return bar;
  }
  void place() {
    bar->setGeometry(10, 10, 580, bar->sizeHint().height());
    stage.show();
  }

  testing::Stage stage;
  BulkBar* bar = nullptr;
  int ticksAll = 0, unticks = 0;
};

TEST(BulkBarTest, TheLineAndTheUntickButtonFollowTheCount) {
  BulkStage none;
  none.ticks(0, 12, std::nullopt, Untick::all);
  EXPECT_EQ(none.bar->line()->text(), "0 of 12 ticked");
  EXPECT_FALSE(none.bar->untickButton()->isEnabled());
  // With nothing ticked the button is disabled, and a disabled button swallows the click, so the
  // counter stays at 0.
  QTest::mouseClick(none.bar->untickButton(), Qt::LeftButton, {},
                    none.bar->untickButton()->rect().center());
  EXPECT_EQ(none.unticks, 0);
  EXPECT_EQ(none.bar->untickButton()->text(), "Untick All");

  BulkStage one;
  one.ticks(1, 12, std::nullopt, Untick::shown);
  EXPECT_TRUE(one.bar->untickButton()->isEnabled());
  EXPECT_EQ(one.bar->untickButton()->text(), "Untick All Shown");
  QTest::mouseClick(one.bar->untickButton(), Qt::LeftButton, {},
                    one.bar->untickButton()->rect().center());
  QTest::mouseClick(one.bar->tickAllButton(), Qt::LeftButton, {},
                    one.bar->tickAllButton()->rect().center());
  EXPECT_EQ(one.unticks, 1);
  EXPECT_EQ(one.ticksAll, 1);

  BulkStage sized;
  sized.ticks(3, 10, "1.2 GB", Untick::all);
  EXPECT_EQ(sized.bar->line()->text(), "3 of 10 ticked, 1.2 GB");
  EXPECT_GE(sized.bar->height(), BulkBar::kMinimumHeight);
  // 4 more before the line when Tick All Shown leads.
  EXPECT_EQ(sized.bar->line()->x() - sized.bar->untickButton()->geometry().right() - 1, 12);
}

TEST(BulkBarTest, TheSelectedFormShowsTheCountAndTheFirstThreeActions) {
  BulkStage s;
  std::vector<int> runs;
  std::vector<BulkBar::Action> actions;
  // The index is captured by copy, since the loop variable is gone by the time a button is
  // clicked.
  for (int i = 0; i < 5; ++i)
    actions.push_back({"Action " + QString::number(i), [&, i] { runs.push_back(i); }});
  s.bar = new BulkBar(2, actions, &s.stage.root());
  s.place();
  EXPECT_EQ(s.bar->line()->text(), "2 selected");
  EXPECT_EQ(s.bar->tickAllButton(), nullptr);
  EXPECT_EQ(s.bar->untickButton(), nullptr);
  ASSERT_EQ(s.bar->actionButtons().size(), 3u);
  // Without tick buttons in front of it the line starts at the bar's left edge.
  EXPECT_EQ(s.bar->line()->x(), 0);
  // The third button must run the third action, index 2, and no other. The last two of the five
  // given have no button.
  QTest::mouseClick(s.bar->actionButtons()[2], Qt::LeftButton, {},
                    s.bar->actionButtons()[2]->rect().center());
  EXPECT_EQ(runs, std::vector<int>{2});
}

TEST(BulkBarTest, Screenshot) {
  for (AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    BulkStage s(look);
    UiEnv::setOffscreen(&s.stage.root(), true);
    s.ticks(3, 10, "1.2 GB", Untick::shown);
    testing::savePng(testing::render(s.stage.root()),
                     look == AppearanceMatch::dark ? "bulk-bar-dark" : "bulk-bar-light");
  }
}

}  // namespace
}  // namespace crandle::ui
