/*
 * Checks what the kit's own-drawn controls report through QAccessible. The tests put widgets on a
 * stage, query an interface for each, and compare its role, name, value and children with what the
 * widget was given. For the chips and the slider they also send actions and values back through
 * the interface and read the widget's callback, so both directions are covered. Qt's accessibility
 * cache owns the interfaces, so nothing here deletes them.
 */
#include "CrandleUI/glass_accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/glass_slider.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/testing/screenshot.h"

namespace crandle::ui {
namespace {

TEST(GlassAccessibilityTest, HeadingsChipsAndTheSliderSpeakTheirParts) {
  testing::Stage stage(QSize(300, 120));
  auto* label = new SectionLabel("Startup items", &stage.root());
  auto* picker = new ChipPicker("Scope", {{"all", "All"}, {"mine", "Mine"}}, "all", &stage.root());
  picker->move(10, 30);
  picker->resize(picker->sizeHint());
  auto* slider = new GlassSlider("Volume", SliderTrack{0, 10, 2.5}, 5, &stage.root());
  slider->setGeometry(10, 80, 116, 20);
  slider->setValueText("5 dB", true);
  stage.show();

  QAccessibleInterface* heading = QAccessible::queryAccessibleInterface(label);
  EXPECT_EQ(heading->role(), QAccessible::Heading);
  // The label was given "Startup items"; the name is the upper-cased form.
  EXPECT_EQ(heading->text(QAccessible::Name), "STARTUP ITEMS");

  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(picker);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  EXPECT_EQ(group->text(QAccessible::Name), "Scope");
  ASSERT_EQ(group->childCount(), 2);
  QAccessibleInterface* mine = group->child(1);
  EXPECT_EQ(mine->text(QAccessible::Name), "Mine");
  EXPECT_EQ(mine->parent(), group);
  EXPECT_EQ(group->indexOfChild(mine), 1);
  EXPECT_TRUE(group->child(0)->state().selected);
  EXPECT_FALSE(mine->state().selected);
  // Accessible rectangles are in screen coordinates, so the chip's centre has to be mapped out of
  // the picker first.
  EXPECT_TRUE(
      mine->rect().contains(picker->mapToGlobal(picker->chipRects()[1].center().toPoint())));
  std::string chosen;
  picker->onSelect([&](const std::string& id) { chosen = id; });
  // The press has to end in the same onSelect callback as a choice made in the picker. The
  // interfaces fetched before it are read again afterwards, so they must report the current
  // selection, not a copy taken at the query.
  mine->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(chosen, "mine");
  EXPECT_TRUE(mine->state().selected);
  EXPECT_FALSE(group->child(0)->state().selected);

  QAccessibleInterface* track = QAccessible::queryAccessibleInterface(slider);
  EXPECT_EQ(track->role(), QAccessible::Slider);
  EXPECT_EQ(track->text(QAccessible::Name), "Volume");
  EXPECT_EQ(track->text(QAccessible::Value), "5 dB");
  EXPECT_EQ(track->childCount(), 0);
  std::vector<double> seen;
  slider->onChange([&](double value) { seen.push_back(value); });
  QAccessibleActionInterface* actions = track->actionInterface();
  actions->doAction(QAccessibleActionInterface::increaseAction());
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  track->valueInterface()->setCurrentValue(11.0);  // snapped and clamped
  track->valueInterface()->setCurrentValue(3.0);
  // From 5 in steps of 2.5: up to 7.5, down to 5, down to 2.5; 11 is limited to 10, and 3 snaps to
  // the nearest step, 2.5.
  EXPECT_EQ(seen, (std::vector<double>{7.5, 5, 2.5, 10, 2.5}));
  EXPECT_EQ(track->valueInterface()->currentValue().toDouble(), 2.5);
  EXPECT_EQ(track->valueInterface()->maximumValue().toDouble(), 10);
  EXPECT_EQ(track->valueInterface()->minimumStepSize().toDouble(), 2.5);
}

// The kit's drawn texts are read as texts, by what they show now, a rolled number included.
TEST(GlassAccessibilityTest, DrawnTextsReadAsTheTextTheyShow) {
  testing::Stage stage(QSize(300, 80));
  auto* line =
      new PlainText("9 checked", Fonts::body13, Ink::primary(), 1, Qt::AlignLeft, &stage.root());
  // The number and its text are passed separately; the name must be the whole text, "3 files", not
  // the bare 3.
  auto* number = new RollingNumber(3, "3 files", qFont(Fonts::body13), &stage.root());
  stage.show();
  for (QWidget* text : {static_cast<QWidget*>(line), static_cast<QWidget*>(number)}) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), "9 checked");
  line->setText("26 checked");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), "26 checked");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(number)->text(QAccessible::Name), "3 files");
  // The clock is not advanced after this, so the name has to be the new text at once, without
  // waiting for a roll to finish.
  number->setValue(4, "4 files");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(number)->text(QAccessible::Name), "4 files");
}

}  // namespace
}  // namespace crandle::ui
