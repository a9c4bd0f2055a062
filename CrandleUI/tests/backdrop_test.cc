/*
 * The tests render the backdrop offscreen and compare single pixels with colours worked out by
 * hand from the same paint tokens. Dark mode screens the accent glow over the wash, light mode
 * blends it normally, and both fade linearly with distance. The last test follows the cached
 * picture, whose life depends on the time between paints on the stage's manual clock.
 */
#include "CrandleUI/backdrop.h"

#include <gtest/gtest.h>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

TEST(BackdropTest, DarkGlowScreensTheAccentOverTheWindowTop) {
  testing::Stage stage(QSize(600, 400), AppearanceMatch::dark);
  Backdrop backdrop(&stage.root());
  backdrop.resize(stage.root().size());
  EXPECT_EQ(backdrop.layers(), (BackdropLayers{false, 1, 1}));
  const QImage image = testing::render(backdrop);
  testing::savePng(image, "backdrop-dark");

  // The top edge under the glow's centre: 0.05 h from the centre, on the gradient from 4 px
  // (full glow) to 420 px (clear).
  const double distance = 0.05 * 400;
  // At 20 px from the centre this is 0.3 * (1 - 16 / 416), about 0.288, so the top edge gets
  // nearly the full glow.
  const double glow = 0.3 * (1 - (distance - 4) / (420 - 4));
  QColor accent = colorOf(Accent::standard().top.dark);
  accent.setAlphaF(static_cast<float>(glow));
  const QColor top = colorOf(Surface::windowTop().dark);
  EXPECT_TRUE(pixelNear(image, QPoint(300, 0), testing::screened(accent, top)));
  // The lift in green shows that the glow is really there, apart from how it is blended.
  EXPECT_GT(image.pixelColor(300, 0).green(), top.green() + 10);
  // Far from the glow, the bottom is the plain opaque wash.
  EXPECT_TRUE(pixelNear(image, QPoint(0, 399), colorOf(Surface::windowBottom().dark), 3));
}

TEST(BackdropTest, LightGlowIsNormalBlendedInTheEnvironmentsAccent) {
  testing::Stage stage(QSize(600, 400), AppearanceMatch::light);
  UiEnv::setAccent(&stage.root(), Accent(AccentPair::tarvik));
  Backdrop backdrop(&stage.root());
  backdrop.resize(stage.root().size());
  const QImage image = testing::render(backdrop);
  testing::savePng(image, "backdrop-light-tarvik");
  // The same geometry with the lighter peak of 0.22 gives about 0.212.
  const double glow = 0.22 * (1 - (20.0 - 4) / 416);
  QColor accent = colorOf(Accent(AccentPair::tarvik).top.light);
  accent.setAlphaF(static_cast<float>(glow));
  EXPECT_TRUE(
      pixelNear(image, QPoint(300, 0), testing::over(accent, colorOf(Surface::windowTop().light))));
  EXPECT_EQ(image.pixelColor(300, 200).alpha(), 255);  // the wash is opaque
}

TEST(BackdropTest, KeepsItsDrawingOnlyWhilePaintsKeepComing) {
  testing::Stage stage(QSize(300, 200), AppearanceMatch::dark);
  Backdrop backdrop(&stage.root());
  backdrop.resize(stage.root().size());
  // The first paint draws directly, the next ones through the kept picture, alike.
  const QImage direct = testing::render(backdrop);
  EXPECT_FALSE(backdrop.keepsDrawing());
  // Counted in quiet periods, paints come at 0, 0.75 and 1.5. At 2.25 the last one is 0.75 old and
  // the picture is still kept; at 2.75 it is 1.25 old and has been dropped. The paint after that
  // counts as a first one again and keeps nothing.
  stage.clock().advance(KeptDrawing::kQuiet * 0.75);
  EXPECT_EQ(testing::render(backdrop), direct);
  EXPECT_TRUE(backdrop.keepsDrawing());
  stage.clock().advance(KeptDrawing::kQuiet * 0.75);
  EXPECT_EQ(testing::render(backdrop), direct);
  stage.clock().advance(KeptDrawing::kQuiet * 0.75);
  EXPECT_TRUE(backdrop.keepsDrawing());
  stage.clock().advance(KeptDrawing::kQuiet * 0.5);
  EXPECT_FALSE(backdrop.keepsDrawing());
  EXPECT_EQ(testing::render(backdrop), direct);
  EXPECT_FALSE(backdrop.keepsDrawing());
}

}  // namespace
}  // namespace crandle::ui
