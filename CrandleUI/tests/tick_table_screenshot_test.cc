/*
 * Renders a table with rows of two heights in a light and a dark window and compares the picture
 * pixel by pixel. First, whatever lies outside the visible rows' markers and labels and the scroll
 * bar must equal the stage's background exactly. Then the choice is taken away, the same stage is
 * rendered again, and the two pictures may differ in the chosen row's marker alone.
 */
#include <gtest/gtest.h>

#include <QScrollBar>

#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/tests/tick_table_harness.h"

namespace crandle::ui {
namespace {

using testing::Caller;
using testing::MarkerRow;

struct TickLook {
  const char* name;
  AppearanceMatch appearance;
  Tone background;
  QColor ink;
};

// The rectangles, in `root`'s coordinates, where the caller's rows draw (their markers and
// labels) and where the scroll bar is.
std::vector<QRect> tickDrawnRects(QWidget& root, const RecyclingRowView& table) {
  std::vector<QRect> rects;
  for (const MarkerRow* row : testing::markerRowsOf(table)) {
    // Hidden row widgets draw nothing; their rectangles would wrongly excuse pixels that have to
    // be background.
    if (!row->isVisible()) continue;
    const QPoint at = row->mapTo(&root, QPoint(0, 0));
    rects.push_back(row->markerRect().translated(at));
    rects.push_back(row->labelRect().translated(at));
  }
  const QScrollBar* bar = table.verticalScrollBar();
  if (bar->isVisible()) rects.emplace_back(bar->mapTo(&root, QPoint(0, 0)), bar->size());
  return rects;
}

bool insideAnyRect(const std::vector<QRect>& rects, QPoint point) {
  return std::any_of(rects.begin(), rects.end(),
                     [point](const QRect& rect) { return rect.contains(point); });
}

TEST(TickTableScreenshotTest, OnlyTheCallersContentIsDrawnInLightAndDark) {
  const TickLook looks[] = {
      {"light", AppearanceMatch::light, Tone{0xFFFFFF, 1}, Qt::black},
      {"dark", AppearanceMatch::dark, Tone{0x1E1F24, 1}, QColor(0xF2, 0xF2, 0xF2)},
  };
  for (const TickLook& look : looks) {
    SCOPED_TRACE(look.name);
    testing::Stage stage(QSize(320, 400), look.appearance, look.background);
    Caller caller;
    // Without a fixed height the rows take their own, here 20 and 30 px in turn.
    caller.rowHeight = std::nullopt;
    caller.rows = Caller::numbered(50, true);
    caller.chosen = "r3";
    caller.ink = look.ink;
    caller.make(stage.root(), QRect(10, 10, 300, 380));
    stage.show();
    const QImage chosen = testing::render(stage.root());
    // Saved ahead of the checks, so a failing run still leaves its picture to look at.
    testing::savePng(chosen, QStringLiteral("tick-table-%1").arg(look.name));

    const std::vector<QRect> drawn = tickDrawnRects(stage.root(), caller.table());
    int checked = 0;
    for (int y = 0; y < chosen.height(); ++y)
      for (int x = 0; x < chosen.width(); ++x)
        if (!insideAnyRect(drawn, QPoint(x, y))) {
          // An assertion, so the test stops at the first wrong pixel instead of reporting
          // thousands.
          ASSERT_TRUE(testing::pixelNear(chosen, QPoint(x, y), stage.background(), 0));
          ++checked;
        }
    // At least half of the 128,000 pixels must have been compared; oversized rectangles could
    // otherwise excuse nearly everything.
    EXPECT_GT(checked, 320 * 400 / 2);

    // Row 3 (kind "b", 30 px) lies at 20 + 30 + 20 = 70 in the table; its marker is red, the
    // others keep their kind's colour.
    const QPoint marker3(10 + 14, 10 + 70 + 15);
    EXPECT_TRUE(testing::pixelNear(chosen, marker3, testing::kMarkerChosen, 0));
    EXPECT_TRUE(testing::pixelNear(chosen, QPoint(24, 10 + 10), testing::kMarkerA, 0));
    EXPECT_TRUE(testing::pixelNear(chosen, QPoint(24, 10 + 20 + 15), testing::kMarkerB, 0));
    EXPECT_EQ(caller.table().selectedRow(), 3);

    // Without a chosen row the picture differs only inside row 3's marker.
    caller.chosen = std::nullopt;
    caller.render();
    const QImage none = testing::render(stage.root());
    // The table starts at 10, 10 and the marker 8 px into the row; in a 30 px row a 12 px marker
    // leaves (30 - 12) / 2 = 9 px above it.
    const QRect marker(10 + 8, 10 + 70 + 9, 12, 12);
    int differing = 0;
    for (int y = 0; y < none.height(); ++y)
      for (int x = 0; x < none.width(); ++x)
        if (none.pixel(x, y) != chosen.pixel(x, y)) {
          ASSERT_TRUE(marker.contains(x, y)) << x << ", " << y;
          ++differing;
        }
    // 12 × 12 = 144, so each pixel of the marker changes colour and the choice shows nowhere else.
    EXPECT_EQ(differing, 144);
  }
}

}  // namespace
}  // namespace crandle::ui
