#include "CrandleUI/scroll_keys.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// A scroll area over a column `height` high that holds one button at its top.
struct Column {
  explicit Column(QWidget* in, int height) : area(new QScrollArea(in)) {
    auto* content = new QWidget;
    content->setFixedSize(180, height);
    button = new PillButton("Review 3", false, false, content);
    button->move(10, 10);
    button->resize(button->sizeHint());
    area->setWidget(content);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new ScrollKeys(area, 14);
  }
  QScrollArea* area;
  PillButton* button;
};

// While there is more than fits, the area is a Tab stop that the page keys, the arrows, Home
// and End move, also when a control inside it has the focus and leaves the key; from the
// keyboard it rings, from a click it does not; once all of it fits, Tab passes it by.
TEST(ScrollKeysTest, TheKeyboardScrollsWhatDoesNotFitAndSeesWhereItIs) {
  testing::Stage stage(QSize(220, 220), AppearanceMatch::light);
  auto* before = new PillButton("Before", false, false, &stage.root());
  before->move(10, 5);
  before->resize(before->sizeHint());
  Column column(&stage.root(), 1000);
  column.area->setGeometry(10, 40, 200, 170);
  stage.show();
  stage.root().activateWindow();
  const QImage unfocused = testing::render(stage.root());
  const QScrollBar& bar = *column.area->verticalScrollBar();
  ASSERT_GT(bar.maximum(), 0);

  before->setFocus(Qt::TabFocusReason);
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_TRUE(testing::waitFor([&] { return column.area->hasFocus(); }));
  const QPoint top(110, 41);
  const QColor ring =
      testing::over(faded(qColor(UiEnv::accent(column.area).top.resolve(AppearanceMatch::light)),
                          FocusRing::kOpacity),
                    unfocused.pixelColor(top));
  const QImage tabbed = testing::render(stage.root());
  testing::savePng(tabbed, "scroll-keys-ring");
  EXPECT_TRUE(testing::pixelNear(tabbed, top, ring));

  struct Press {
    Qt::Key key;
    int value;
  };
  const int page = bar.pageStep();
  const int line = bar.singleStep();
  const Press presses[] = {{Qt::Key_End, bar.maximum()},
                           {Qt::Key_PageUp, bar.maximum() - page},
                           {Qt::Key_Home, 0},
                           {Qt::Key_Up, 0},
                           {Qt::Key_Down, line},
                           {Qt::Key_PageDown, line + page}};
  for (const Press& press : presses) {
    QTest::keyClick(column.area, press.key);
    EXPECT_EQ(bar.value(), press.value) << press.key;
  }
  column.button->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(column.button, Qt::Key_End);
  EXPECT_EQ(bar.value(), bar.maximum()) << "a key the button leaves scrolls its column";

  column.area->setFocus(Qt::MouseFocusReason);
  EXPECT_FALSE(testing::pixelNear(testing::render(stage.root()), top, ring));

  column.area->widget()->setFixedHeight(100);
  ASSERT_TRUE(testing::waitFor([&] { return bar.maximum() == 0; }));
  EXPECT_EQ(column.area->focusPolicy(), Qt::NoFocus);
  QTest::keyClick(column.area, Qt::Key_End);
  EXPECT_EQ(bar.value(), 0);
}

}  // namespace
}  // namespace crandle::ui
