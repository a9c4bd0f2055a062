/*
 * Checks a panel that hangs from a tray icon: where it is placed, what opens and closes it, how it
 * fades and how its edge is painted. A fake anchor plays the tray and a hand-moved clock drives
 * both the animation and the short time in which a click counts as the one that closed the panel.
 * State changes at once on show and close, while the window itself follows when the animation has
 * run, so tests that look at the settled window advance the clock first.
 */
#include "CrandleUI/menu_bar_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <vector>

#include "CrandleUI/desktop_switches.h"
#include "CrandleUI/motion_effect.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/status_anchor.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

class FakeAnchor final : public StatusAnchor {
 public:
  bool exists() const override { return tray; }
  std::optional<QRect> iconRect() const override { return icon; }
  std::optional<QPoint> activationPoint() const override { return std::nullopt; }
  // Sends the signal that a click on the tray icon would.
  void click() { emit activated(); }

  bool tray = true;
  std::optional<QRect> icon;
};

// A content of a fixed size in one colour.
class Block final : public QWidget {
 public:
  explicit Block(QSize size) : size_(size) {}
  void grow(QSize size) {
    size_ = size;
    // Announces the new size hint; without it a shown panel would not learn that its content grew.
    updateGeometry();
  }
  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor(0x30, 0x40, 0x50));
  }

 private:
  QSize size_;
};

// Builds a panel from the fake anchor, a fixed-size block and a manual clock, and counts how often
// it reports a close.
class MenuBarPanelTest : public ::testing::Test {
 protected:
  MenuBarPanelTest() {
    testing::ensureApplication();
    auto switches = std::make_unique<DesktopSwitches>();
    // The panel takes ownership of the switch watcher, so a plain pointer is kept for the tests to
    // send its signal.
    switches_ = switches.get();
    panel_ = std::make_unique<MenuBarPanel>(
        anchor_, [this] { return block_ = new Block(QSize(300, 200)); }, clock_,
        std::move(switches));
    panel_->setOnClose([this] { ++closes_; });
    // Turns reduced motion off for this window whatever the desktop says, since the tests rely on
    // the fades.
    UiEnv::setReduceMotionOverride(panel_->panelWindow(), false);
  }

  QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
  void settle() {
    // One second is longer than the fades, so the animation is at its end when the events are
    // handled.
    clock_->advance(1);
    QApplication::processEvents();
  }

  // Declared before the panel and therefore destroyed after it, so the panel does not outlive the
  // anchor it refers to.
  FakeAnchor anchor_;
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  DesktopSwitches* switches_ = nullptr;
  Block* block_ = nullptr;
  std::unique_ptr<MenuBarPanel> panel_;
  int closes_ = 0;
};

TEST_F(MenuBarPanelTest, ThePanelHangsUnderTheIconInsideTheScreen) {
  const QRect area = available();
  anchor_.icon = QRect(area.right() - 20, area.top(), 16, 16);
  panel_->show();
  ASSERT_TRUE(panel_->isShown());
  ASSERT_EQ(panel_->window(), panel_->panelWindow());
  const QRect frame = panel_->panelWindow()->geometry();
  EXPECT_EQ(frame.size(), QSize(300, 200));
  // A panel 300 wide under an icon this close to the edge would run off the screen, so it is
  // pushed back to 8 pixels from the right. The sum of x and width is used because QRect::right()
  // is one less.
  EXPECT_EQ(frame.x() + frame.width(), area.x() + area.width() - 8);
  // The icon is 16 high and the panel starts 6 below it.
  EXPECT_EQ(frame.y(), area.top() + 16 + 6);
  EXPECT_EQ(panel_->sharing(), MenuBarPanel::Sharing::readOnly);

  block_->grow(QSize(300, 260));  // the content grows while shown: the top stays put
  EXPECT_TRUE(testing::waitFor([&] { return panel_->panelWindow()->height() == 260; }));
  EXPECT_EQ(panel_->panelWindow()->y(), area.top() + 16 + 6);

  panel_->close();
  anchor_.icon = QRect(area.left() + 2, area.top(), 16, 16);
  panel_->show();
  // The same margin of 8 holds on the left.
  EXPECT_EQ(panel_->panelWindow()->x(), area.x() + 8);
}

TEST_F(MenuBarPanelTest, AButtonAtTheBottomOpensThePanelAboveIt) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  anchor_.icon = QRect(screen.center().x(), screen.bottom() - 20, 16, 16);
  panel_->show();
  const QRect frame = panel_->panelWindow()->geometry();
  // There is no room below this icon, so the panel's lower edge ends 6 above the icon's top.
  EXPECT_EQ(frame.y() + frame.height(), screen.bottom() - 20 - 6);
}

TEST_F(MenuBarPanelTest, WithoutATrayShowDoesNothing) {
  anchor_.tray = false;
  panel_->show();
  EXPECT_FALSE(panel_->isShown());
  // The window object exists from the start, but window() gives it out only while the panel is
  // shown.
  EXPECT_EQ(panel_->window(), nullptr);
  EXPECT_FALSE(panel_->panelWindow()->isVisible());
}

TEST_F(MenuBarPanelTest, EveryCloseRunsOnCloseOnce) {
  panel_->show();
  panel_->close();
  // Closing a closed panel does not report again.
  panel_->close();
  EXPECT_EQ(closes_, 1);

  panel_->show();
  QTest::keyClick(panel_->panelWindow(), Qt::Key_Escape);
  EXPECT_FALSE(panel_->isShown());
  EXPECT_EQ(closes_, 2);
  panel_->show();
  panel_->pressEscape();
  EXPECT_EQ(closes_, 3);
  // The panel counts as closed at once, yet its window stays up until the fade is over.
  settle();
  EXPECT_FALSE(panel_->panelWindow()->isVisible());
}

TEST_F(MenuBarPanelTest, ADesktopSwitchClosesAShownPanelOnly) {
  panel_->show();
  emit switches_->switched();
  EXPECT_FALSE(panel_->isShown());
  EXPECT_EQ(closes_, 1);
  // The panel is closed by now, so the switch must not be counted a second time.
  emit switches_->switched();
  EXPECT_EQ(closes_, 1);
  panel_->show();
  panel_->show();  // shown again: still one watch
  emit switches_->switched();
  EXPECT_EQ(closes_, 2);
}

TEST_F(MenuBarPanelTest, TheTrayClickThatTookActivationAwayDoesNotReopenIt) {
  anchor_.click();
  ASSERT_TRUE(panel_->isShown());
  // A click on the tray first takes activation from the panel, which closes it, and only then is
  // reported as a click. The event is sent by hand to get that order.
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(panel_->panelWindow(), &deactivate);
  // Only 0.1 seconds after the close, the click is taken as part of it and does not open the
  // panel; a second later a click counts as new.
  clock_->advance(0.1);
  anchor_.click();  // the click on the icon, reported after the deactivation
  EXPECT_FALSE(panel_->isShown());
  EXPECT_EQ(closes_, 1);
  clock_->advance(1);
  anchor_.click();  // a later click opens it again
  EXPECT_TRUE(panel_->isShown());
  anchor_.click();  // and one while shown closes it
  EXPECT_FALSE(panel_->isShown());
}

TEST_F(MenuBarPanelTest, AnOwnersToggleTakesTheActivationButNotTheClosingClick) {
  int toggles = 0;
  // With a toggle set, the owner decides what a click does, but the panel still filters out the
  // click that closed it.
  panel_->setOnToggle([&] {
    ++toggles;
    if (panel_->isShown())
      panel_->close();
    else
      panel_->show();
  });
  anchor_.click();
  EXPECT_EQ(toggles, 1);
  ASSERT_TRUE(panel_->isShown());
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(panel_->panelWindow(), &deactivate);
  anchor_.click();  // the click that took activation away
  // The count stays at 1 because that click is swallowed before the owner hears of it; otherwise
  // the toggle would reopen the panel.
  EXPECT_EQ(toggles, 1);
  EXPECT_FALSE(panel_->isShown());
}

TEST(StatusAnchorTest, KeepsItsLookAndReportsOnlyChangesOfVisibility) {
  testing::ensureApplication();
  FakeAnchor anchor;
  std::vector<bool> reported;
  QObject::connect(&anchor, &StatusAnchor::visibilityChanged,
                   [&](bool visible) { reported.push_back(visible); });
  EXPECT_TRUE(anchor.isVisible());
  anchor.setVisible(true);
  anchor.setVisible(false);
  anchor.setVisible(false);
  anchor.setVisible(true);
  // The anchor starts out visible, so of the four calls only the second and the last change
  // anything.
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));
  anchor.setIcon(QIcon(), "Tarvik, needs attention");
  anchor.setToolTip("Tarvik");
  // The icon's description and the tooltip are kept apart; setting the later one leaves the first
  // as it was.
  EXPECT_EQ(anchor.description(), "Tarvik, needs attention");
  EXPECT_EQ(anchor.toolTip(), "Tarvik");
}

TEST_F(MenuBarPanelTest, ActivatingAnotherWindowClosesIt) {
  panel_->show();
  // The panel must really hold activation first, or there would be nothing for the other window to
  // take away.
  ASSERT_TRUE(testing::waitFor([&] { return panel_->panelWindow()->isActiveWindow(); }));
  QWidget other;
  other.show();
  other.activateWindow();
  EXPECT_TRUE(testing::waitFor([&] { return !panel_->isShown(); }));
  EXPECT_EQ(closes_, 1);
}

TEST_F(MenuBarPanelTest, TheShowFadesAndGrowsThroughTheContentsEffect) {
  panel_->show();
  // The clock has not moved since show, so this is the first frame: fully transparent and at 0.96
  // of its size.
  EXPECT_TRUE(panel_->effect()->isEnabled());
  EXPECT_DOUBLE_EQ(panel_->effect()->opacity(), 0);
  EXPECT_DOUBLE_EQ(panel_->effect()->scale(), 0.96);
  settle();
  // At rest the effect is switched off, so the content is painted directly.
  EXPECT_FALSE(panel_->effect()->isEnabled());
  EXPECT_DOUBLE_EQ(panel_->effect()->opacity(), 1);
  panel_->close();
  // Stops partway through the closing fade, where the effect is on again and the opacity has begun
  // to fall.
  clock_->advance(0.1);
  EXPECT_TRUE(panel_->effect()->isEnabled());
  EXPECT_LT(panel_->effect()->opacity(), 1);
}

TEST_F(MenuBarPanelTest, TheCornersAreClearAndTheEdgeIsTheCardStroke) {
  // Set before showing so that the panel is painted with the dark stroke that is compared below.
  UiEnv::setAppearance(panel_->panelWindow(), AppearanceMatch::dark);
  panel_->show();
  settle();
  const QImage image = testing::render(*panel_->panelWindow());
  testing::savePng(image, "menu_bar_panel");
  ASSERT_EQ(image.size(), QSize(300, 200));
  // The offscreen platform's backing store has no alpha, so it shows the cleared corners
  // black; drawn onto a transparent image they are clear.
  QImage drawn(300, 200, QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  // Only the children are drawn, without the window's background, so corners the panel leaves out
  // stay transparent in this image.
  panel_->panelWindow()->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  for (const QPoint corner :
       {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199), QPoint(3, 3)}) {
    // The point (3, 3) is off the very corner but still outside the rounding, so a panel with only
    // its outermost pixels cut would fail.
    EXPECT_EQ(qAlpha(drawn.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_TRUE(testing::pixelNear(image, corner, Qt::black));
  }
  const QColor content(0x30, 0x40, 0x50);
  const QColor stroke = testing::colorOf(Surface::cardStroke().dark);
  // The edge pixel is the stroke laid over the block's colour, so the expected value is mixed the
  // same way.
  EXPECT_TRUE(testing::pixelNear(image, QPoint(150, 0), testing::over(stroke, content)));
  EXPECT_TRUE(testing::pixelNear(image, QPoint(0, 100), testing::over(stroke, content)));
  EXPECT_TRUE(testing::pixelNear(image, QPoint(150, 100), content));
}

}  // namespace
}  // namespace crandle::ui
