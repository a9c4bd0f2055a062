/*
 * Checks how StatusGlyph::image puts a mark on an icon and into its description. The base is a
 * solid black square, so a transparent pixel can only come from the hole cut for the mark, and an
 * opaque one inside that hole is the mark itself.
 */
#include "CrandleUI/status_glyph.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

DescribedIcon blackSquare(const QString& description) {
  QPixmap pixmap(18, 18);
  pixmap.fill(Qt::black);
  return {QIcon(pixmap), description};
}

TEST(StatusGlyphTest, WithoutAMarkTheSameIconComesBack) {
  // A QPixmap needs a running application object, so this comes before blackSquare.
  testing::ensureApplication();
  const DescribedIcon base = blackSquare("Tarvik");
  const DescribedIcon same = StatusGlyph::image(base, std::nullopt);
  // Equal cache keys show that the icon was handed back as it was and not drawn anew.
  EXPECT_EQ(same.icon.cacheKey(), base.icon.cacheKey());
  EXPECT_EQ(same.description, "Tarvik");
  EXPECT_FALSE(same.icon.isMask());
}

TEST(StatusGlyphTest, TheAttentionMarkCutsAHoleAndFillsADot) {
  testing::ensureApplication();
  const DescribedIcon marked = StatusGlyph::image(blackSquare("Tarvik"), StatusMark::attention);
  EXPECT_TRUE(marked.icon.isMask());
  EXPECT_EQ(marked.description, "Tarvik, needs attention");
  // The points for 36 px are those for 18 px doubled, (10, 13) becoming (20, 26), so the mark must
  // scale with the icon.
  const struct {
    int side;
    QPoint hole, dot, untouched;
  } sizes[] = {{18, {10, 13}, {14, 14}, {3, 3}}, {36, {20, 26}, {28, 28}, {6, 6}}};
  for (const auto& s : sizes) {
    const QImage image = marked.icon.pixmap(QSize(s.side, s.side)).toImage();
    testing::savePng(image, QString("status-glyph-%1").arg(s.side));
    ASSERT_EQ(image.size(), QSize(s.side, s.side));
    EXPECT_EQ(image.pixelColor(s.hole).alpha(), 0) << s.side;
    EXPECT_EQ(image.pixelColor(s.dot), QColor(0, 0, 0, 255)) << s.side;
    EXPECT_EQ(image.pixelColor(s.untouched), QColor(0, 0, 0, 255)) << s.side;
  }
}

TEST(StatusGlyphTest, PausedWithoutADescription) {
  testing::ensureApplication();
  const DescribedIcon marked = StatusGlyph::image(blackSquare(""), StatusMark::paused);
  // The state is appended even to an empty description, and its comma stays.
  EXPECT_EQ(marked.description, ", paused");
  const QImage image = marked.icon.pixmap(QSize(18, 18)).toImage();
  EXPECT_EQ(image.pixelColor(12, 14).alpha(), 255);  // the first bar
  EXPECT_EQ(image.pixelColor(14, 10).alpha(), 0);    // above the bars, in the hole
  EXPECT_EQ(image.pixelColor(15, 14).alpha(), 255);  // the second bar
}

}  // namespace
}  // namespace crandle::ui
