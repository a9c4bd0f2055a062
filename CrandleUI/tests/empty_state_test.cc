/*
 * Checks the placeholder shown where a list has nothing in it, along with the key cap and the HUD
 * background. Layout tests compare the widget's own rectangles with fixed gaps, so they hold for
 * whatever font height the machine has. Colour tests render the stage and compare chosen pixels
 * with values worked out from the palette. Size, appearance and background come from the stage,
 * and the placeholder is laid over its root by hand.
 */
#include "CrandleUI/empty_state.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <cmath>

#include "CrandleKit/look/palette.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// Fills the root without a layout, so the placeholder has the stage's exact size. The root owns
// it, and the pointer is good only as long as the stage.
EmptyState* emptyOn(testing::Stage& stage, std::optional<EmptyState::Action> action,
                    const QString& line = "Items that start with the Mac show up here.") {
  auto* empty =
      new EmptyState("checkmark", "No startup items", line, std::move(action), true, &stage.root());
  empty->setGeometry(0, 0, stage.root().width(), stage.root().height());
  return empty;
}

TEST(EmptyStateTest, WithoutAnActionItEndsWithItsLine) {
  testing::Stage stage(QSize(500, 400));
  EmptyState* bare = emptyOn(stage, std::nullopt);
  stage.show();
  EXPECT_EQ(bare->button(), nullptr);
  EXPECT_EQ(bare->heading()->y(), bare->blockRect().bottom() + 8);
  // Centred in the height given: as much room above the block as below the line.
  EXPECT_NEAR(bare->blockRect().top(), 400 - (bare->line()->geometry().bottom() + 1), 1);
  EXPECT_EQ(bare->line()->y(), bare->heading()->geometry().bottom() + 1 + 4);
  // From the top: margin 24, block 96, gap 8, heading, gap 4, line, margin 24. That is 156 plus
  // the two text heights.
  EXPECT_EQ(bare->sizeHint().height(),
            24 + 96 + 8 + bare->heading()->height() + 4 + bare->line()->height() + 24);

  int runs = 0;
  testing::Stage other(QSize(500, 400));
  EmptyState* withButton = emptyOn(other, EmptyState::Action{"Scan Now", [&] { ++runs; }});
  other.show();
  ASSERT_NE(withButton->button(), nullptr);
  EXPECT_EQ(withButton->button()->y(), withButton->line()->geometry().bottom() + 1 + 16);
  // Both placeholders carry the same texts, so the hints may differ only by the 16 px gap and the
  // button's height.
  EXPECT_EQ(withButton->sizeHint().height(),
            bare->sizeHint().height() + 16 + withButton->button()->height());
  QTest::mouseClick(withButton->button(), Qt::LeftButton, {},
                    withButton->button()->rect().center());
  EXPECT_EQ(runs, 1);
}

TEST(EmptyStateTest, ALongLineWrapsWithin340AndStaysCentred) {
  testing::Stage stage(QSize(600, 500));
  QString line;
  // Thirty times 17 characters make 510, far too many for three lines of 340 px.
  for (int i = 0; i < 30; ++i) line += "every word shows ";
  EmptyState* empty = emptyOn(stage, std::nullopt, line);
  stage.show();
  EXPECT_LE(empty->line()->width(), 340);
  EXPECT_GT(empty->line()->height(), 3 * empty->line()->fontMetrics().height());
  // 300 is half the stage's width: the narrower line has to stay in the middle.
  EXPECT_NEAR(empty->line()->geometry().center().x(), 300, 1);
  EXPECT_EQ(empty->line()->text(), line);
  // As plain text the line shows any markup characters as they are and does not interpret them.
  EXPECT_EQ(empty->line()->textFormat(), Qt::PlainText);
  // The tall text must not take height from the block.
  EXPECT_EQ(empty->blockRect().height(), 96);
}

TEST(EmptyStateTest, TheHeadingReadsAsAHeadingAndTheBlockIsLeftOut) {
  testing::Stage stage(QSize(500, 400));
  EmptyState* empty = emptyOn(stage, std::nullopt);
  stage.show();
  QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(empty->heading());
  EXPECT_EQ(heading->role(), QAccessible::Heading);
  EXPECT_EQ(heading->text(QAccessible::Name), "No startup items");
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(empty);
  // The block with the tile is drawn but has no entry of its own for assistive technologies.
  EXPECT_EQ(access->childCount(), 2);  // the heading and the line
}

TEST(EmptyStateTest, AnotherAccentRecoloursTileGlowAndShadowTogether) {
  testing::Stage stage(QSize(500, 300));
  EmptyState* empty = emptyOn(stage, std::nullopt);
  stage.show();
  const QRectF tile = empty->tileRect();
  // One point for each part: 8 px inside the tile at half its height, 12 px to its left for the
  // glow and 3 px below it for the shadow.
  const QPoint inTile = tile.topLeft().toPoint() + QPoint(8, 29);
  const QPoint inGlow =
      QPoint(static_cast<int>(tile.left()) - 12, static_cast<int>(tile.center().y()));
  const QPoint inShadow =
      QPoint(static_cast<int>(tile.center().x()), static_cast<int>(tile.bottom()) + 3);
  const QImage before = testing::render(stage.root());
  // The accent is set on the root after the placeholder was built, so it has to reach a child that
  // already exists.
  UiEnv::setAccent(&stage.root(), Accent(AccentPair::all().back()));
  // If the last accent were the standard one, the two pictures would be alike and the comparison
  // would say nothing about recolouring.
  ASSERT_FALSE(AccentPair::all().back().name == Accent::standard().name);
  const QImage after = testing::render(stage.root());
  for (QPoint at : {inTile, inGlow, inShadow})
    EXPECT_NE(before.pixelColor(at), after.pixelColor(at)) << at.x() << "," << at.y();
}

TEST(KeyCapTest, OneCharacterIsSquareAndAWordIsWider) {
  testing::ensureApplication();
  // A single letter is narrower than the cap is high, so the width is held at 20 to keep it
  // square.
  EXPECT_EQ(KeyCap("A").sizeHint(), QSize(20, 20));
  const QSize space = KeyCap("Space").sizeHint();
  EXPECT_GT(space.width(), space.height());
  EXPECT_EQ(space.height(), 20);
}

TEST(LookPiecesScreenshotTest, TileAndHudBlurInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(500, 320), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    EmptyState* empty = emptyOn(stage, EmptyState::Action{"Scan Now", [] {}});
    empty->setGeometry(0, 0, 500, 260);
    auto* hud = new HUDBlur(&stage.root());
    hud->setGeometry(0, 260, 500, 60);
    auto* key = new KeyCap("Space", &stage.root());
    key->move(10, 10);
    key->resize(key->sizeHint());
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "empty-state-dark" : "empty-state-light");

    const QRect tile = empty->tileRect().toRect();
    EXPECT_EQ(tile.size(), QSize(58, 58));
    const Accent accent = Accent::standard();
    // The gradient: the top colour near the top edge, the bottom colour near the bottom.
    const QColor top = colorOf(accent.top.resolve(match));
    const QColor bottom = colorOf(accent.bottom.resolve(match));
    auto gradientAt = [&](int y) {
      // Measures at the middle of the pixel row, in a tile 58 rows high: row 4 gives 4.5 / 58,
      // about 0.08, and row 53 gives 53.5 / 58, about 0.92. Each colour channel is mixed by that
      // share.
      const double t = (y + 0.5) / 58;
      auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
      return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                    mix(top.blue(), bottom.blue()));
    };
    // Both rows are a few pixels in from the edge, so the light inner line does not change the
    // colour.
    for (int y : {4, 53})
      EXPECT_TRUE(pixelNear(image, tile.topLeft() + QPoint(8, y), gradientAt(y), 4)) << y;
    // White at 0.3 on the inner edge, over the gradient.
    const QPoint edge = tile.topLeft() + QPoint(29, 0);
    // Read three rows further down, below the edge line, as the colour the white lies on. An alpha
    // of 77 is 0.3 of 255, rounded. The gradient moves a little over those rows, which the wider
    // tolerance of 12 allows for.
    const QColor under = image.pixelColor(tile.topLeft() + QPoint(29, 3));
    EXPECT_TRUE(pixelNear(image, edge, testing::over(QColor(255, 255, 255, 77), under), 12));

    // The HUD stand-in: the window gradient, top to bottom.
    EXPECT_TRUE(
        pixelNear(image, QPoint(250, 260), colorOf(Surface::windowTop().resolve(match)), 3));
    EXPECT_TRUE(
        pixelNear(image, QPoint(250, 319), colorOf(Surface::windowBottom().resolve(match)), 3));
  }
}

}  // namespace
}  // namespace crandle::ui
