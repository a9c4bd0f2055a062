/*
 * Checks when a looping view runs, what value it has at a given time, and that it draws without
 * taking clicks. The fixture's stage supplies the window and a clock moved by hand, so loop values
 * can be compared exactly. Showing, minimizing and hiding the window take effect through events,
 * so those tests wait for the state, while calls on the view itself are checked at once.
 */
#include "CrandleUI/loop_layer_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

// The value runs from 0 to 1 in 2.4 seconds, so 1.2 seconds in it is 0.5.
const Loop kSpin{0, 1, 2.4, std::nullopt, false};

class LoopLayerViewTest : public ::testing::Test {
 protected:
  LoopLayerViewTest() : stage_(QSize(200, 120)) {}

  LoopLayerView* addView() {
    auto* view = new LoopLayerView(kSpin, false, &stage_.root());
    view->setGeometry(20, 20, 60, 60);
    return view;
  }

  testing::Stage stage_;
};

TEST_F(LoopLayerViewTest, WithoutAWindowItDoesNotLoop) {
  // With no parent there is no stage to find a clock through, so the clock is handed over.
  LoopLayerView view(kSpin, false, nullptr, stage_.sharedClock());
  view.show();  // a window of its own is no window to be in
  QApplication::processEvents();
  EXPECT_FALSE(view.isLooping());
  EXPECT_EQ(view.contentsScale(), 1);
  LoopLayerView unshown(kSpin, false, nullptr, stage_.sharedClock());
  // A view that was never shown reports 2, while the shown one above reports 1.
  EXPECT_EQ(unshown.contentsScale(), 2);
}

TEST_F(LoopLayerViewTest, LoopsInAShownExposedWindowAndRestartsAfterHiding) {
  LoopLayerView* view = addView();
  stage_.show();
  EXPECT_TRUE(testing::waitFor([&] { return view->isLooping(); }));
  stage_.clock().advance(1.2);
  EXPECT_DOUBLE_EQ(view->loopValue(), 0.5);
  view->hide();
  EXPECT_FALSE(view->isLooping());
  view->show();
  EXPECT_TRUE(view->isLooping());
  // Hiding drops the progress: the value was 0.5 before and does not carry on from there.
  EXPECT_DOUBLE_EQ(view->loopValue(), 0);  // from its beginning

  stage_.root().setWindowState(Qt::WindowMinimized);
  EXPECT_TRUE(testing::waitFor([&] { return !view->isLooping(); }));
  stage_.root().setWindowState(Qt::WindowNoState);
  EXPECT_TRUE(testing::waitFor([&] { return view->isLooping(); }));

  stage_.root().hide();
  EXPECT_TRUE(testing::waitFor([&] { return !view->isLooping(); }));
}

TEST_F(LoopLayerViewTest, ReduceMotionStopsItAndTheSameValueDoesNothing) {
  LoopLayerView* view = addView();
  stage_.show();
  EXPECT_TRUE(testing::waitFor([&] { return view->isLooping(); }));
  stage_.clock().advance(0.6);
  view->setReduceMotion(false);
  // 0.6 of 2.4 seconds is 0.25; a restart on the unchanged setting would have put it back to 0.
  EXPECT_DOUBLE_EQ(view->loopValue(), 0.25);  // not restarted
  view->setReduceMotion(true);
  EXPECT_FALSE(view->isLooping());
  view->setReduceMotion(false);
  EXPECT_TRUE(view->isLooping());
}

TEST_F(LoopLayerViewTest, TheDeadlineCountsHiddenTimeAndSettingTheLoopAgainRestartsIt) {
  LoopLayerView* view = addView();
  view->setStopsAfter(3);
  view->setLoop(kSpin);
  stage_.show();
  EXPECT_TRUE(testing::waitFor([&] { return view->isLooping(); }));
  stage_.clock().advance(1);
  view->hide();
  stage_.clock().advance(2.5);
  // 1 second shown and 2.5 hidden make 3.5, past the limit of 3, so showing the view again does
  // not revive the loop.
  EXPECT_TRUE(view->expired());
  view->show();
  EXPECT_FALSE(view->isLooping());
  view->setLoop(kSpin);
  EXPECT_TRUE(view->isLooping());
  // The limit counts afresh from setLoop: 2.9 seconds is still inside it, and the further 0.2
  // makes 3.1 and ends the loop.
  stage_.clock().advance(2.9);
  EXPECT_TRUE(view->isLooping());
  stage_.clock().advance(0.2);
  EXPECT_FALSE(view->isLooping());
}

TEST_F(LoopLayerViewTest, DrawsItsValueAndClicksReachTheWidgetBeneath) {
  auto* beneath = new QPushButton("under", &stage_.root());
  beneath->setGeometry(20, 20, 60, 60);
  int clicks = 0;
  QObject::connect(beneath, &QPushButton::clicked, [&] { ++clicks; });
  LoopLayerView* view = addView();
  view->raise();
  view->setDraw([](QPainter& painter, const LoopLayerView& self, double value) {
    // At value 0.5 this fills 30 of the 60 pixels. The view starts at x = 20, so red spans 20 to
    // 50: the point at 25 is inside and the one at 75 is not.
    painter.fillRect(QRectF(0, 0, self.width() * value, self.height()), Qt::red);
  });
  stage_.show();
  EXPECT_TRUE(testing::waitFor([&] { return view->isLooping(); }));
  stage_.clock().advance(1.2);
  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "loop-layer-view-half");
  EXPECT_TRUE(testing::pixelNear(image, QPoint(25, 50), Qt::red));
  EXPECT_FALSE(testing::pixelNear(image, QPoint(75, 50), Qt::red));

  // The view lies on top at this point, yet the lookup must pass through it to the button.
  QWidget* hit = stage_.root().childAt(50, 50);
  EXPECT_EQ(hit, beneath);
  QTest::mouseClick(hit, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace crandle::ui
