#include "CrandleUI/area_selector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

// Two screens side by side, the pointer given.
class TwoScreens final : public ScreenProvider {
 public:
  std::vector<QRect> screens() const override {
    return {QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
  }
  QPoint pointer() const override { return pointer_; }

  QPoint pointer_{1500, 300};
};

class AreaSelectorTest : public ::testing::Test {
 protected:
  AreaSelectorTest()
      : screens_(std::make_shared<TwoScreens>()),
        clock_(std::make_shared<ManualClock>()),
        selector_(screens_, clock_) {
    testing::ensureApplication();
  }

  void pick(QString hint = "Drag over the area") {
    selector_.pick({QColor(255, 45, 85), hint},
                   [this](std::optional<ScreenRect> result) { results_.push_back(result); });
  }
  SelectionPanel* panel(std::size_t index) const { return selector_.panels().at(index); }
  // A press, a move and a release, at points local to the panels they start and end on.
  void dragOn(std::size_t from, QPoint start, std::size_t to, QPoint stop) {
    QTest::mousePress(panel(from), Qt::LeftButton, {}, start);
    const QPoint over = panel(to)->mapToGlobal(stop) - panel(from)->mapToGlobal(QPoint());
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(panel(from)->mapToGlobal(over)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel(from), &move);
    QTest::mouseRelease(panel(from), Qt::LeftButton, {}, over);
  }

  std::shared_ptr<TwoScreens> screens_;
  std::shared_ptr<ManualClock> clock_;
  AreaSelector selector_;
  std::vector<std::optional<ScreenRect>> results_;
};

TEST_F(AreaSelectorTest, ClicksGiveNothingAtOnceAndDragsTheirRectangleAfterTheWait) {
  pick();
  ASSERT_EQ(selector_.panels().size(), 2u);
  EXPECT_EQ(panel(1)->geometry(), QRect(1000, 0, 1000, 800));
  dragOn(0, {100, 100}, 0, {103, 200});
  EXPECT_EQ(results_, std::vector<std::optional<ScreenRect>>{std::nullopt});
  EXPECT_FALSE(selector_.isRunning());
  QApplication::processEvents();

  pick();
  dragOn(0, {100, 100}, 0, {104, 104});
  EXPECT_EQ(results_.size(), 1u);
  clock_->advance(0.08);
  EXPECT_EQ(results_.size(), 1u);
  clock_->advance(0.02);
  // Qt's (100, 100)-(104, 104) is 696 up from the primary screen's bottom.
  EXPECT_EQ(results_.back(), (ScreenRect{100, 696, 4, 4}));
}

TEST_F(AreaSelectorTest, ADragAcrossTheScreensGivesTheirUnion) {
  pick();
  dragOn(0, {900, 100}, 1, {100, 300});
  clock_->advance(0.1);
  ASSERT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0], (ScreenRect{900, 500, 200, 200}));
  EXPECT_EQ(ScreenArea::toCaptureSpace(*results_[0], 800), (ScreenRect{900, 100, 200, 200}));
}

TEST_F(AreaSelectorTest, RightClicksEscapeAndCancelGiveNothingOnce) {
  pick();
  QTest::mousePress(panel(0), Qt::RightButton, {}, {10, 10});
  pick();
  QTest::keyClick(panel(1), Qt::Key_Escape);
  pick();
  selector_.cancel();
  selector_.cancel();  // idle: nothing
  EXPECT_EQ(results_, std::vector<std::optional<ScreenRect>>(3, std::nullopt));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  pick();
  pick();  // while one runs: nothing at once, the first goes on
  EXPECT_EQ(results_.size(), 4u);
  EXPECT_TRUE(selector_.isRunning());
  selector_.cancel();
}

// A selector destroyed while its rectangle waits tells its completion nothing, once, and a
// completion may destroy the selector that calls it.
TEST_F(AreaSelectorTest, ADestroyedSelectorEndsItsWaitingResultWithNothing) {
  auto selector = std::make_unique<AreaSelector>(screens_, clock_);
  const auto pickOn = [&](AreaSelector& on, std::function<void()> then = nullptr) {
    on.pick({}, [this, then](std::optional<ScreenRect> result) {
      results_.push_back(result);
      if (then) then();
    });
  };
  const auto dragOnly = [&](AreaSelector& on) {
    SelectionPanel* first = on.panels().at(0);
    QTest::mousePress(first, Qt::LeftButton, {}, {100, 100});
    QTest::mouseRelease(first, Qt::LeftButton, {}, {140, 140});
  };
  // Its completion asks the dying selector for another pick: that one hears nothing at once.
  AreaSelector* dying = selector.get();  // reset() clears the pointer before it destroys
  pickOn(*selector, [&] { pickOn(*dying); });
  dragOnly(*selector);
  selector.reset();
  EXPECT_EQ(results_, std::vector<std::optional<ScreenRect>>(2, std::nullopt));
  clock_->advance(0.2);
  EXPECT_EQ(results_.size(), 2u);

  selector = std::make_unique<AreaSelector>(screens_, clock_);
  pickOn(*selector, [&] { selector.reset(); });
  dragOnly(*selector);
  clock_->advance(0.1);
  ASSERT_EQ(results_.size(), 3u);
  EXPECT_EQ(results_[2], (ScreenRect{100, 660, 40, 40}));
  EXPECT_EQ(selector, nullptr);
  EXPECT_EQ(clock_->pendingTimers(), 0);

  // On the live clock the timer that delivers goes with the selector it belongs to.
  selector = std::make_unique<AreaSelector>(screens_);
  pickOn(*selector, [&] { selector.reset(); });
  dragOnly(*selector);
  EXPECT_TRUE(QTest::qWaitFor([&] { return results_.size() == 4; }, 5000));
  EXPECT_EQ(selector, nullptr);
}

TEST_F(AreaSelectorTest, TheHintShowsUnderThePointerUntilThePressAndTheSizeEverywhere) {
  pick();
  EXPECT_EQ(panel(0)->hintPillRect(), std::nullopt);
  ASSERT_TRUE(panel(1)->hintPillRect());
  EXPECT_EQ(panel(1)->hintPillRect()->center().toPoint(), QPoint(500, 400));

  QTest::mousePress(panel(0), Qt::LeftButton, {}, {300, 200});
  QMouseEvent move(QEvent::MouseMove, QPointF(420, 280), QPointF(420, 280), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(panel(0), &move);
  EXPECT_EQ(panel(1)->hintPillRect(), std::nullopt);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(panel(i)->sizeText(), "120 × 80");
    ASSERT_TRUE(panel(i)->sizePillRect());
  }
  const QRectF pill = *panel(0)->sizePillRect();
  EXPECT_DOUBLE_EQ(pill.right(), 420);
  EXPECT_DOUBLE_EQ(pill.top(), 280 + 8);
  EXPECT_DOUBLE_EQ(panel(1)->sizePillRect()->left(), 8);  // the selection lies left of it

  // Drawn on a clear image: a translucent window's backing store has no alpha offscreen.
  QImage image(panel(0)->size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  panel(0)->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  testing::savePng(image.copy(200, 150, 400, 250), "area-selector");
  EXPECT_TRUE(testing::pixelNear(image, {100, 100}, QColor(0, 0, 0, 82), 2));
  EXPECT_EQ(image.pixelColor(360, 240).alpha(), 0);  // the hole
  selector_.cancel();
}

TEST_F(AreaSelectorTest, AnEmptyHintDrawsNoPill) {
  screens_->pointer_ = {500, 400};
  pick("");
  EXPECT_EQ(panel(0)->hintPillRect(), std::nullopt);
  selector_.cancel();
}

}  // namespace
}  // namespace crandle::ui
