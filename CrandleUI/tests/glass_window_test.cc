/*
 * Checks the life of a GlassWindow: what its first show builds, what a later show changes, who may
 * close it, and which size it takes. The native frame is made by the first show and used again
 * after a close, while the content comes from a builder that runs anew for a show after a close.
 * Closes by the user pass through an optional gate, whereas the owner's close() does not. The last
 * tests cover the step dots and the foot row, drawn on a Stage as the other widgets of the kit
 * are.
 */
#include "CrandleUI/glass_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/backdrop.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// A content builder that counts its calls.
struct CountingBuilder {
  // Both fields are used when the builder runs, not when it is handed out, so a test sets the
  // height before it calls show.
  int calls = 0;
  int height = 300;
  GlassWindow::Builder builder() {
    // The lambda holds a pointer to this struct, which must therefore outlive any show that may
    // call it. The content is returned without a parent, for the window to take over.
    return [this] {
      ++calls;
      auto* content = new QWidget;
      content->setMinimumHeight(height);
      auto* layout = new QVBoxLayout(content);
      layout->addWidget(new QLabel("Hello"));
      return content;
    };
  }
};

bool userCloseEvent(QWidget* window) {
  // A QCloseEvent starts out accepted, so false means that the window refused it. sendEvent
  // delivers at once, and the answer can be read on the next line.
  QCloseEvent event;
  QApplication::sendEvent(window, &event);
  return event.isAccepted();
}

TEST(GlassWindowTest, AShowWhileOpenOnlyRetitles) {
  testing::ensureApplication();
  // The first flag makes a window resizable, the second lets Escape close it; the tests below use
  // both pairings.
  GlassWindow window(false, true);
  EXPECT_EQ(window.window(), nullptr);
  CountingBuilder first, second;
  // After title and size come the action to run on closing, the gate that may refuse a user's
  // close, and the content builder.
  window.show("Settings", QSize(640, 520), std::nullopt, std::nullopt, first.builder());
  ASSERT_NE(window.window(), nullptr);
  EXPECT_TRUE(window.window()->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window.window()->testAttribute(Qt::WA_TranslucentBackground));
  window.show("Settings again", QSize(100, 100), std::nullopt, std::nullopt, second.builder());
  EXPECT_EQ(window.window()->windowTitle(), "Settings again");
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);
}

// A one-pixmap icon of `side` pixels in `color`.
QIcon squareIcon(int side, Qt::GlobalColor color) {
  QPixmap pixmap(side, side);
  pixmap.fill(color);
  return QIcon(pixmap);
}

TEST(GlassWindowTest, AWindowsOwnIconIsItsNativeWindowsFromItsFirstShow) {
  testing::ensureApplication();
  const QIcon own = squareIcon(16, Qt::red);
  const QIcon later = squareIcon(32, Qt::blue);
  CountingBuilder content;
  GlassWindow window(false, true);
  window.setIcon(own);
  EXPECT_EQ(window.window(), nullptr) << "an icon makes no window";
  window.show("Own", QSize(300, 200), std::nullopt, std::nullopt, content.builder());
  ASSERT_NE(window.window(), nullptr);
  ASSERT_NE(window.window()->windowHandle(), nullptr);
  EXPECT_TRUE(window.window()->testAttribute(Qt::WA_SetWindowIcon));
  // Copies of a QIcon share their cache key, so equal keys mean that the native window has this
  // very icon and not just one that looks like it.
  EXPECT_EQ(window.window()->windowHandle()->icon().cacheKey(), own.cacheKey());
  window.setIcon(later);
  EXPECT_EQ(window.window()->windowHandle()->icon().cacheKey(), later.cacheKey())
      << "an icon given while open replaces it";

  GlassWindow plain(false, true);
  plain.show("Plain", QSize(300, 200), std::nullopt, std::nullopt, content.builder());
  EXPECT_FALSE(plain.window()->testAttribute(Qt::WA_SetWindowIcon))
      << "a window given no icon has the application's";
}

TEST(GlassWindowTest, ClosedWindowsAreKeptAndShowAtTheirLastFrame) {
  testing::ensureApplication();
  GlassWindow window(true, false);
  CountingBuilder first, second;
  int closes = 0;
  window.show(
      "Tarvik", QSize(980, 640), [&] { ++closes; }, std::nullopt, first.builder());
  GlassFrame* frame = window.window();
  frame->setGeometry(40, 50, 900, 600);
  // Lets the move and resize settle, so that the frame noted next is the one the window really has
  // when it closes.
  QApplication::processEvents();
  const QRect before = frame->geometry();
  QPointer<QWidget> content = window.content();
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(closes, 1);
  // The content is deleted through the event loop, and none is running here, so the pending
  // deletions are carried out by hand. The QPointer then turns null by itself.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(content.isNull());

  window.show("Tarvik", QSize(10, 10), std::nullopt, std::nullopt, second.builder());
  // The same frame returns with newly built content. The 10 × 10 asked for has no effect, since
  // the last frame wins over the size given to show.
  EXPECT_EQ(window.window(), frame);
  EXPECT_EQ(second.calls, 1);
  EXPECT_EQ(frame->geometry(), before);
  window.close();
  EXPECT_EQ(closes, 1);  // the action was taken by the first close
}

TEST(GlassWindowTest, AWindowLargerThanTheScreenOpensOnItAsLargeAsIt) {
  testing::ensureApplication();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  GlassWindow window(true, false);
  CountingBuilder content;
  // Kept low so that the content's own minimum has no part in the result. With 1920 × 1040
  // available, the window is asked for 2120 × 1140 and must come out at exactly 1920 × 1040.
  content.height = 100;
  window.show("Tarvik", screen.size() + QSize(200, 100), std::nullopt, std::nullopt,
              content.builder());
  EXPECT_EQ(window.window()->geometry(), screen);
  window.close();
}

TEST(GlassWindowTest, TheGateStopsUserClosesButNotCloseItself) {
  testing::ensureApplication();
  GlassWindow window(false, true);
  CountingBuilder content;
  bool allow = false;
  window.show(
      "Ask", QSize(600, 600), std::nullopt, [&] { return allow; }, content.builder());
  GlassFrame* frame = window.window();
  // A close event, Escape and the close button are three separate ways for a user to close, and
  // the gate has to stop each of them.
  EXPECT_FALSE(userCloseEvent(frame));
  QTest::keyClick(frame, Qt::Key_Escape);
  QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());

  window.show("Ask", QSize(600, 600), std::nullopt, std::nullopt, content.builder());
  // The gate captured this variable by reference and is asked anew at each close, so the change
  // counts although no new gate was given.
  allow = true;  // the gate stays until a show replaces it
  QTest::mouseClick(frame->closeButton(), Qt::LeftButton);
  EXPECT_FALSE(window.isVisible());
}

TEST(GlassWindowTest, EscapeClosesOnlyWithoutModifiersAndOnlyWhenAsked) {
  testing::ensureApplication();
  CountingBuilder content;
  GlassWindow escaping(false, true);
  escaping.show("Settings", QSize(640, 520), std::nullopt, std::nullopt, content.builder());
  // Escape with a modifier belongs to some other shortcut, so the window must stay open for each
  // of the four.
  for (Qt::KeyboardModifier modifier :
       {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
    QTest::keyClick(escaping.window(), Qt::Key_Escape, modifier);
    EXPECT_TRUE(escaping.isVisible()) << modifier;
  }
  QTest::keyClick(escaping.window(), Qt::Key_Escape);
  EXPECT_FALSE(escaping.isVisible());

  GlassWindow staying(true, false);
  staying.show("Main", QSize(980, 640), std::nullopt, std::nullopt, content.builder());
  QTest::keyClick(staying.window(), Qt::Key_Escape);
  EXPECT_TRUE(staying.isVisible());
}

TEST(GlassWindowTest, FixedWindowsFollowTheirContentsHeight) {
  testing::ensureApplication();
  CountingBuilder content;
  content.height = 301;
  GlassWindow window(false, true);
  window.show("Settings", QSize(640, 520), std::nullopt, std::nullopt, content.builder());
  // The height follows the content in a later pass of the event loop, hence the wait. The 301
  // comes from the content and replaces the 520 asked for, while the width stays as given.
  EXPECT_TRUE(testing::waitFor([&] { return window.window()->height() == 301; }));
  EXPECT_EQ(window.window()->width(), 640);

  GlassWindow resizable(true, false);
  resizable.show("Main", QSize(700, 500), std::nullopt, std::nullopt, content.builder());
  QApplication::processEvents();
  // A resizable window keeps the size it was given, even though its content would do with a height
  // of 301.
  EXPECT_EQ(resizable.window()->size(), QSize(700, 500));
}

// What the window system is told the window's minimum is: a user's resize stops there.
TEST(GlassWindowTest, AResizableWindowCannotBeMadeSmallerThanItsContentsMinimum) {
  testing::ensureApplication();
  GlassWindow window(true, false);
  window.show("Main", QSize(980, 640), std::nullopt, std::nullopt, [] {
    auto* content = new QWidget;
    content->setMinimumSize(860, 560);
    return content;
  });
  EXPECT_EQ(window.window()->minimumSize(), QSize(860, 560));
  // Both sides are below the minimum, so each is raised on its own: 500 to 860 and 400 to 560.
  window.window()->resize(500, 400);
  EXPECT_EQ(window.window()->size(), QSize(860, 560));

  GlassWindow small(true, false);
  // An empty widget has no minimum of its own, which leaves the window's floor of 320 × 240.
  small.show("Small", QSize(400, 300), std::nullopt, std::nullopt, [] { return new QWidget; });
  EXPECT_EQ(small.window()->minimumSize(), QSize(320, 240)) << "never below the least size";
}

TEST(GlassWindowTest, RendersItsBackdropContentAndButtons) {
  testing::ensureApplication();
  GlassWindow window(false, true);
  CountingBuilder content;
  content.height = 400;
  window.show("First run", QSize(600, 600), std::nullopt, std::nullopt, content.builder());
  UiEnv::setAppearance(window.window(), AppearanceMatch::dark);
  // Row 399, probed below, is the bottom row only once the window has come down to the content's
  // 400.
  EXPECT_TRUE(testing::waitFor([&] { return window.window()->height() == 400; }));
  const QImage image = testing::render(*window.window());
  testing::savePng(image, "glass-window-dark");
  EXPECT_TRUE(
      testing::pixelNear(image, QPoint(2, 399), testing::colorOf(Surface::windowBottom().dark), 3));
  // QRect::right() is the last column inside the rectangle, left + width - 1, so a margin of 12 in
  // a width of 600 puts it at 587.
  EXPECT_EQ(window.window()->closeButton()->geometry().right(), 600 - 12 - 1);
  EXPECT_LT(window.window()->minimizeButton()->geometry().right(),
            window.window()->closeButton()->x());
}

TEST(GlassWindowTest, LeadingButtonsStandAtTheTopLeftCloseOutermost) {
  testing::ensureApplication();
  GlassWindow window(true, false, ButtonCorner::leading);
  CountingBuilder content;
  window.show("Main", QSize(980, 640), std::nullopt, std::nullopt, content.builder());
  QApplication::processEvents();
  const QRect close = window.window()->closeButton()->geometry();
  const QRect minimize = window.window()->minimizeButton()->geometry();
  EXPECT_EQ(close.topLeft(), QPoint(12, 12));
  EXPECT_EQ(minimize.top(), 12);
  // In the leading corner the order is mirrored: close stays at the outer edge and minimize stands
  // to its right.
  EXPECT_GT(minimize.left(), close.right());
  window.window()->resize(1200, 700);
  QApplication::processEvents();
  EXPECT_EQ(window.window()->closeButton()->geometry().topLeft(), QPoint(12, 12))
      << "a resize keeps them in their corner";
}

TEST(StepDotsTest, TheCurrentDotIsWideAndSlides) {
  testing::Stage stage(QSize(120, 30), AppearanceMatch::dark, Surface::windowTop().dark);
  auto* dots = new StepDots(3, 1, &stage.root());
  dots->move(10, 10);
  dots->resize(dots->sizeHint());
  stage.show();
  EXPECT_EQ(dots->accessibleName(), "Step 2 of 3");
  EXPECT_EQ(dots->dotRects()[1].width(), 22);
  EXPECT_EQ(dots->dotRects()[0].width(), 7);
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "step-dots");
  const QColor ground = stage.background();
  // Dots are 7 wide, or 22 for the current one, with gaps of 6. The first is centred 3 px in from
  // the row's corner at (10, 10); the third starts at 7 + 6 + 22 + 6 = 41, and the second probe
  // falls 3 px into it.
  EXPECT_TRUE(testing::pixelNear(
      image, QPoint(13, 13), testing::over(testing::colorOf(Ink::secondary().dark), ground), 3));
  EXPECT_TRUE(testing::pixelNear(
      image, QPoint(10 + 13 + 22 + 6 + 3, 13),
      testing::over(testing::colorOf(Surface::controlPressed().dark), ground), 3));

  dots->setCurrent(2);
  stage.clock().advance(0.1);
  EXPECT_GT(dots->dotRects()[2].width(), 7);  // on its way
  EXPECT_LT(dots->dotRects()[2].width(), 22);
  stage.clock().advance(2);
  EXPECT_EQ(dots->dotRects()[2].width(), 22);

  UiEnv::setReduceMotionOverride(&stage.root(), true);
  dots->setCurrent(0);
  // The clock is not advanced here: with reduced motion the new width must be there without any
  // time passing.
  EXPECT_EQ(dots->dotRects()[0].width(), 22);  // at once
  // With no steps there is nothing to draw, yet the name is still made from the index plus one.
  StepDots none(0, 0);
  EXPECT_TRUE(none.dotRects().empty());
  EXPECT_EQ(none.accessibleName(), "Step 1 of 0");
}

TEST(WindowFootTest, MarginsAndRule) {
  testing::Stage stage(QSize(300, 100));
  auto* plain = new WindowFoot(12, false, &stage.root());
  // Margins go left, top, right, bottom. Only the top differs: the rule needs 18 px between itself
  // and the row, and without one the row starts at the top.
  EXPECT_EQ(plain->row()->contentsMargins(), QMargins(18, 0, 18, 18));
  auto* ruled = new WindowFoot(12, true, &stage.root());
  EXPECT_EQ(ruled->row()->contentsMargins(), QMargins(18, 18, 18, 18));
  ruled->setGeometry(0, 40, 300, 60);
  stage.show();
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "window-foot-rule");
  const QColor line =
      testing::over(testing::colorOf(Surface::hairline().light), stage.background());
  // The foot starts at row 40 and its rule is one pixel thick, so row 40 has the line and row 41
  // is plain ground again.
  EXPECT_TRUE(testing::pixelNear(image, QPoint(150, 40), line));
  EXPECT_TRUE(testing::pixelNear(image, QPoint(150, 41), stage.background()));
}

}  // namespace
}  // namespace crandle::ui
