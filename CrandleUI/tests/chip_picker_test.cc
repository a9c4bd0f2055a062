/*
 * Drives a ChipPicker by size, mouse and keyboard and reads back its chip rectangles, its lit
 * capsule, its selection and its painted pixels. The width tests shrink the row and look at how
 * the shortage is shared among the chips. The selection tests check that a click and a key both go
 * through to the onSelect callback. The stage's clock is moved by hand, so it is advanced before
 * rectangles that may still be moving are read.
 */
#include "CrandleUI/chip_picker.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QTest>
#include <cmath>

#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

using testing::pixelNear;

// The row is tried at its natural width, halfway down to its minimum and at the minimum itself. At
// all three the chips must fit the row, and a chip may lose padding but no part of its label.
TEST(ChipPickerTest, ANarrowerRowGivesUpPaddingSoEveryLabelStaysWhole) {
  testing::Stage stage(QSize(400, 60), AppearanceMatch::light);
  auto* picker = new ChipPicker(
      "Show", {{"all", "All 16"}, {"look", "Need a look 3"}, {"new", "New this week 14"}}, "look",
      &stage.root());
  stage.show();
  const QFontMetricsF metrics(picker->font());
  const int natural = picker->sizeHint().width();
  // Without room between the two widths the loop below would try one width three times and show
  // nothing about shrinking.
  ASSERT_LT(picker->minimumSizeHint().width(), natural);
  for (const int width : {natural, (natural + picker->minimumSizeHint().width()) / 2,
                          picker->minimumSizeHint().width()}) {
    picker->resize(width, picker->sizeHint().height());
    stage.clock().advance(1);
    const std::vector<QRectF> chips = picker->chipRects();
    EXPECT_LE(chips.back().right(), width) << width;
    // A chip keeps at least 10 px beyond its text: a label 60 px wide needs a chip of 70 px or
    // more.
    for (std::size_t i = 0; i < chips.size(); ++i)
      EXPECT_GE(chips[i].width(), metrics.horizontalAdvance(picker->options()[i].label) + 10)
          << width << " " << i;
    EXPECT_EQ(picker->litRect(), chips[1]) << "the lit capsule follows its chip";
    // The row's capsule ends with its chips: its right end is as round as its left one.
    const QImage image = testing::render(*picker);
    // The pixel one in from the left is compared with its mirror on the right. If the last chip
    // ends 2 px short of the row, x is width - 2, which is as far from the right edge as x = 1 is
    // from the left.
    const int right = static_cast<int>(chips.back().right());
    EXPECT_TRUE(testing::pixelNear(image, QPoint(right, 1), image.pixelColor(1, 1), 4)) << width;
  }
}

TEST(ChipPickerTest, NarrowerThanItsLeastTheWidestLabelsAreCutAlikeInTheirMiddle) {
  // Four-figure counts of a large Mac in a fixed column.
  testing::Stage stage(QSize(500, 60), AppearanceMatch::light);
  auto* picker = new ChipPicker("Startup",
                                {{"all", "All 2016"},
                                 {"look", "Need a look 70"},
                                 {"new", "New this week 2014"},
                                 {"noApp", "Not from an app 2011"}},
                                "all", &stage.root());
  stage.show();
  const QFontMetricsF metrics(picker->font());
  // 40 px less than the minimum cannot be won from padding, so some labels have to be cut.
  const int width = picker->minimumSizeHint().width() - 40;
  picker->resize(width, picker->sizeHint().height());
  stage.clock().advance(1);
  const std::vector<QRectF> chips = picker->chipRects();
  EXPECT_LE(chips.back().right(), width);
  // The cut must not go too far either: the chips still fill the row to within 3 px of its end.
  EXPECT_GE(chips.back().right(), width - 3);
  // Width of a chip with its whole label and the least padding. The text is rounded up first, so
  // an advance of 41.3 gives 42 + 10 = 52.
  const auto whole = [&](std::size_t i) {
    return std::ceil(metrics.horizontalAdvance(picker->options()[i].label)) + 10;
  };
  EXPECT_EQ(chips[0].width(), whole(0));
  // The two longest labels differ in length but end at one common width, while the short first
  // chip above keeps its full one.
  EXPECT_NEAR(chips[2].width(), chips[3].width(), 0.01);
  EXPECT_LT(chips[3].width(), whole(3));
  const QImage image = testing::render(*picker);
  const int right = static_cast<int>(chips.back().right());
  EXPECT_TRUE(testing::pixelNear(image, QPoint(right, 1), image.pixelColor(1, 1), 4));
}

TEST(ChipPickerTest, NoMatchLightsNothingAndWidthsStay) {
  testing::Stage stage(QSize(300, 60), AppearanceMatch::dark, Surface::windowTop().dark);
  // "other" is the id of none of the three options, so the picker starts with no selection.
  auto* picker = new ChipPicker("Scope", {{"all", "All"}, {"mine", "Mine"}, {"apps", "Apps"}},
                                "other", &stage.root());
  picker->move(10, 10);
  picker->resize(picker->sizeHint());
  stage.show();
  EXPECT_EQ(picker->litRect(), std::nullopt);
  EXPECT_EQ(picker->selectedIndex(), std::nullopt);
  const auto widths = picker->chipRects();
  QImage image = testing::render(stage.root());
  testing::savePng(image, "chips-none");
  const QRectF second = widths[1];
  // Chip rectangles are in the picker's own coordinates, and the picker sits at 10, 10 on the
  // stage, so 10 is added to both before the stage's picture is probed.
  const QPoint inside(10 + static_cast<int>(second.left()) + 4, 10 + 6);
  const QColor unlit = image.pixelColor(inside);

  std::string chosen;
  picker->onSelect([&](const std::string& id) { chosen = id; });
  QTest::mouseClick(picker, Qt::LeftButton, {}, (second.center() + QPointF(0, 0)).toPoint());
  EXPECT_EQ(chosen, "mine");
  EXPECT_EQ(picker->selectedIndex(), 1u);
  // Whole rectangles are compared after the clock has moved on, so neither the place nor the size
  // of a chip may change when it lights up.
  stage.clock().advance(1);
  EXPECT_EQ(picker->chipRects(), widths);
  EXPECT_EQ(picker->litRect(), second);
  image = testing::render(stage.root());
  testing::savePng(image, "chips-mine");
  EXPECT_NE(image.pixelColor(inside), unlit);
}

// The row is one keyboard stop whose arrows, Home and End choose as a tap does, never past
// either end; assistive tools hear the chosen chip as the focused one.
TEST(ChipPickerTest, KeysChooseLikeTapsAndTheChosenChipHoldsTheFocus) {
  testing::Stage stage(QSize(300, 60), AppearanceMatch::light);
  auto* picker = new ChipPicker("Scan on a schedule",
                                {{"off", "Off"}, {"daily", "Daily"}, {"weekly", "Weekly"}}, "off",
                                &stage.root());
  picker->resize(picker->sizeHint());
  stage.show();
  stage.root().activateWindow();
  std::vector<std::string> chosen;
  picker->onSelect([&](const std::string& id) { chosen.push_back(id); });
  picker->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(testing::waitFor([&] { return picker->hasFocus(); }));
  EXPECT_EQ(picker->focusPolicy(), Qt::StrongFocus);

  struct Press {
    Qt::Key key;
    const char* selection;
  };
  // Each row starts from the selection the row before it left. Left on the first chip and the
  // second Right on the last one change nothing, so seven presses give five reports.
  const Press presses[] = {{Qt::Key_Left, "off"},    {Qt::Key_Right, "daily"},
                           {Qt::Key_Down, "weekly"}, {Qt::Key_Right, "weekly"},
                           {Qt::Key_Home, "off"},    {Qt::Key_End, "weekly"},
                           {Qt::Key_Up, "daily"}};
  for (const Press& press : presses) {
    QTest::keyClick(picker, press.key);
    EXPECT_EQ(picker->selection(), press.selection) << press.key;
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"daily", "weekly", "off", "weekly", "daily"}))
      << "a key that leaves the choice as it was reports nothing";

  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(picker);
  // The presses ended on "daily", the second option, so child 1 is the focused one.
  EXPECT_TRUE(group->child(1)->state().focused);
  EXPECT_TRUE(group->child(0)->state().focusable);
  EXPECT_FALSE(group->child(0)->state().focused);
  // The selection stays on "daily" here, so a chip's focused state depends on the picker's
  // keyboard focus as well as on the choice.
  picker->clearFocus();
  EXPECT_FALSE(group->child(1)->state().focused);
}

}  // namespace
}  // namespace crandle::ui
