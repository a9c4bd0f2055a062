/*
 * Checks the kit's buttons, switch, chips, labels, slider and cards by their state, their
 * accessible faces and the pixels they draw. A test typically parents a heap-made widget to a
 * Stage's root, which deletes it as a Qt parent does, then shows the stage, sends input through
 * QTest and reads the result from the widget or from a rendered image. Motion runs on the stage's
 * own clock, so a test that wants the settled look must advance that clock before it reads.
 * Expected colours are worked out from the paint tokens, laid over the stage's ground where they
 * are translucent.
 */
#include "CrandleUI/glass.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::over;
using testing::pixelNear;

// Given to the dark stages as their ground, so that a translucent fill is blended over a known
// colour when a test works out the pixel it expects.
const Tone kDarkGround = Surface::windowTop().dark;

// The colour of a vertical gradient from `top` to `bottom` at the fraction `t` down.
QColor gradientAt(const Tone& top, const Tone& bottom, double t) {
  // Each channel is mixed and rounded by itself: from 100 to 200 at 0.25 gives 125, and at 0 or 1
  // the ends come out exactly. The tones' alpha is not carried over, so the result is opaque.
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                mix(top.blue(), bottom.blue()));
}

TEST(PillButtonTest, DisabledProminentIsFadedWithoutGlowAndIgnoresPresses) {
  testing::Stage stage(QSize(200, 80));
  auto* button = new PillButton("Scan", true, false, &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  button->setEnabled(false);
  stage.show();
  // Rendered before the effect is read, here and again after enabling below, so that a change the
  // button makes only while painting is already in.
  testing::savePng(testing::render(stage.root()), "pill-disabled-prominent");
  EXPECT_EQ(button->effect()->opacity(), 0.4);
  EXPECT_TRUE(button->effect()->shadows().empty());
  // Without a position QTest presses at the widget's centre, so the press is aimed at the button
  // itself and fails only because the button is disabled.
  QTest::mousePress(button, Qt::LeftButton);
  EXPECT_FALSE(button->isDown());
  button->setEnabled(true);
  testing::render(stage.root());
  EXPECT_EQ(button->effect()->opacity(), 1);
  ASSERT_EQ(button->effect()->shadows().size(), 1u);
  EXPECT_EQ(button->effect()->shadows()[0].blur, 8);
}

TEST(PillButtonTest, PressedShrinksAndFadesWithThePressMotion) {
  testing::Stage stage(QSize(200, 80));
  auto* button = new PillButton("Scan", false, true, &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  stage.show();
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  EXPECT_EQ(button->effect()->scale(), 1);  // it moves, it does not jump
  // 0.06 s is part of the way through the press motion, so the scale must lie strictly between 1
  // and 0.97. The further 0.1 s below brings the total to 0.16 s, by which time the motion has to
  // be over.
  stage.clock().advance(0.06);
  EXPECT_LT(button->effect()->scale(), 1);
  EXPECT_GT(button->effect()->scale(), 0.97);
  stage.clock().advance(0.1);
  // An animated value may miss its end by a rounding error in the last bits, hence the comparison
  // that allows for it.
  EXPECT_DOUBLE_EQ(button->effect()->opacity(), 0.85);
  EXPECT_DOUBLE_EQ(button->effect()->scale(), 0.97);
  testing::savePng(testing::render(stage.root()), "pill-pressed");
  QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
  stage.clock().advance(0.2);
  EXPECT_EQ(button->effect()->scale(), 1);
}

TEST(PillButtonTest, PressedUnderReduceMotionKeepsItsSizeButTakesThePressedFill) {
  testing::Stage stage(QSize(200, 80));
  // The override is set on the root and not on the button: a widget follows the setting of the
  // tree it stands in.
  UiEnv::setReduceMotionOverride(&stage.root(), true);
  auto* button = new PillButton("Scan", false, false, &stage.root());
  button->move(20, 20);
  button->resize(button->sizeHint());
  stage.show();
  QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
  stage.clock().advance(0.2);
  // Reduced motion takes away the shrinking only. The fade to 0.85 stays, and together with the
  // pressed fill it is what still tells the user that the press was felt.
  EXPECT_EQ(button->effect()->scale(), 1);
  EXPECT_DOUBLE_EQ(button->effect()->opacity(), 0.85);
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "pill-pressed-reduced");
  // Inside the capsule, left of the text and below the stroke.
  const QPoint probe(20 + button->height() / 2 + 2, 20 + 3);
  // The button's opacity of 0.85 applies to its fill as well, so the expected colour is faded
  // first and then laid over the ground. Leaving out either step gives a different pixel.
  const QColor fill = faded(colorOf(Surface::controlPressed().light), 0.85);
  EXPECT_TRUE(pixelNear(image, probe, over(fill, stage.background())));
}

TEST(PillButtonTest, PaddingAndTheProminentFill) {
  testing::Stage stage(QSize(200, 80), AppearanceMatch::dark, kDarkGround);
  // These two have no parent and are never shown; they live on the stack only to be measured.
  const PillButton large("Scan now", false, true);
  const PillButton small("Scan now", false, false);
  EXPECT_EQ(large.padding(), QSize(20, 9));
  EXPECT_EQ(small.padding(), QSize(14, 6));
  const QFontMetricsF metrics(small.font());
  // The hint is the text plus the padding on both sides, 2 × 14 = 28 across and 2 × 6 = 12 down,
  // rounded up so that a fractional text width is not clipped. A text 51.3 wide needs 79.3 and
  // gets 80.
  EXPECT_EQ(small.sizeHint(),
            QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance("Scan now") + 28)),
                  static_cast<int>(std::ceil(metrics.height() + 12))));

  // An empty label keeps glyphs off the probed pixel, and the explicit width of 80 makes up for
  // the text that would otherwise have widened the capsule.
  auto* plain = new PillButton("", true, true, &stage.root());
  plain->move(20, 20);
  plain->resize(80, plain->sizeHint().height());
  stage.show();
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "pill-prominent-dark");
  const Accent accent = Accent::standard();
  // The gradient is sampled at pixel centres. With a height of 30 the middle row is 15, and its
  // colour is the one at 15.5 / 30, a little below the halfway point.
  const int middle = plain->height() / 2;  // the pixel row whose centre is at middle + 0.5
  EXPECT_TRUE(
      pixelNear(image, QPoint(plain->geometry().center().x(), 20 + middle),
                gradientAt(accent.top.dark, accent.bottom.dark, (middle + 0.5) / plain->height())));
}

TEST(GlowSwitchTest, StateSizeAndKnob) {
  testing::Stage stage(QSize(120, 60), AppearanceMatch::dark, kDarkGround);
  auto* control = new GlowSwitch("Watch", &stage.root());
  // With the label hidden the hint is the track alone, 38 by 22, and the positions below can be
  // counted from the control's left edge.
  control->setLabelHidden(true);
  EXPECT_EQ(control->sizeHint(), QSize(38, 22));
  control->move(10, 10);
  control->resize(control->sizeHint());
  stage.show();
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->text(QAccessible::Value), "Off");

  QImage image = testing::render(stage.root());
  testing::savePng(image, "switch-off");
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 11, 10 + 11), Qt::white));  // 2.5 + 8.5 from the left
  // The wide tolerance turns this into a check that the pixel is clearly not white: the knob's
  // place when on, 27 from the left, must be empty while the switch is off.
  EXPECT_FALSE(pixelNear(image, QPoint(10 + 27, 10 + 11), Qt::white, 40));

  QTest::mouseClick(control, Qt::LeftButton);
  EXPECT_TRUE(control->isChecked());
  EXPECT_EQ(access->text(QAccessible::Value), "On");
  // A second is enough for the slide to end. The state and the spoken value changed with the click
  // above, before any time had passed.
  stage.clock().advance(1);
  image = testing::render(stage.root());
  testing::savePng(image, "switch-on");
  // The knob is 17 wide and keeps 2.5 from the track's end, so it starts at 18.5 when on and has
  // its centre at 18.5 + 8.5 = 27, the column probed next.
  EXPECT_EQ(control->knobRect().left(), 38 - 2.5 - 17);
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 27, 10 + 11), Qt::white));
  EXPECT_FALSE(pixelNear(image, QPoint(10 + 11, 10 + 11), Qt::white, 40));
  // The track under the knob's old place is the accent gradient now.
  const QColor track = image.pixelColor(10 + 6, 10 + 11);
  // The probe is 6 from the left, which the knob covered while off (2.5 to 19.5) and has left now
  // that it starts at 18.5.
  EXPECT_GT(track.green(), 120);
}

// A row builds its switch and sets it before joining a window: it shows in place at once, and
// later flips slide on the window's clock.
TEST(GlowSwitchTest, SetBeforeItsWindowShowsItStartsInPlace) {
  testing::Stage stage(QSize(120, 60));
  auto* control = new GlowSwitch("Watch");
  control->setLabelHidden(true);
  control->setChecked(true);
  // Until this line the switch has no parent and no window clock; from here on the stage's root
  // owns it.
  control->setParent(&stage.root());
  control->move(10, 10);
  control->resize(control->sizeHint());
  stage.show();
  const double trailing = 38 - 2.5 - 17;
  EXPECT_EQ(control->knobRect().left(), trailing);

  QTest::mouseClick(control, Qt::LeftButton);
  EXPECT_EQ(control->knobRect().left(), trailing) << "no time passed on the window's clock";
  stage.clock().advance(1);
  EXPECT_EQ(control->knobRect().left(), 2.5);
}

TEST(GlowSwitchTest, WithItsLabelItLeavesRoomForTheSpacer) {
  // There is no Stage in this test, and a QWidget cannot be made before the application exists.
  testing::ensureApplication();
  GlowSwitch control("Watch downloads");
  const QFontMetricsF metrics(control.font());
  // The 38 is the track; the other 32 is the room kept between label and track. A label 100 wide
  // therefore asks for 170.
  EXPECT_EQ(control.sizeHint().width(),
            static_cast<int>(std::ceil(metrics.horizontalAdvance("Watch downloads") + 32 + 38)));
}

TEST(ChipPickerTest, ANarrowerRowGivesUpPaddingSoEveryLabelStaysWhole) {
  testing::Stage stage(QSize(400, 60), AppearanceMatch::light);
  auto* picker = new ChipPicker(
      "Show", {{"all", "All 16"}, {"look", "Need a look 3"}, {"new", "New this week 14"}}, "look",
      &stage.root());
  stage.show();
  const QFontMetricsF metrics(picker->font());
  const int natural = picker->sizeHint().width();
  // Were the least width equal to the natural one, the three widths below would be the same and
  // the test would show nothing about shrinking.
  ASSERT_LT(picker->minimumSizeHint().width(), natural);
  // The natural width, one halfway and the least. Integer division is fine here, as the middle one
  // only has to lie between the others: 320 and 291 give 305.
  for (const int width : {natural, (natural + picker->minimumSizeHint().width()) / 2,
                          picker->minimumSizeHint().width()}) {
    picker->resize(width, picker->sizeHint().height());
    // The lit capsule may be sliding to its chip's new place after the resize, so it gets time to
    // arrive before it is compared.
    stage.clock().advance(1);
    const std::vector<QRectF> chips = picker->chipRects();
    EXPECT_LE(chips.back().right(), width) << width;
    // A chip must keep its whole label and at least 10 px beside it, even at the least width. Only
    // padding beyond that may be given up.
    for (std::size_t i = 0; i < chips.size(); ++i)
      EXPECT_GE(chips[i].width(), metrics.horizontalAdvance(picker->options()[i].label) + 10)
          << width << " " << i;
    EXPECT_EQ(picker->litRect(), chips[1]) << "the lit capsule follows its chip";
    // The row's capsule ends with its chips: its right end is as round as its left one.
    const QImage image = testing::render(*picker);
    // Rendering the picker by itself makes these coordinates its own. If the row's capsule ran on
    // past its last chip, this pixel would be well inside it and not match the rounded corner at
    // (1, 1).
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
  // 40 px below the least width, so padding alone no longer makes the row fit and some labels have
  // to be cut.
  const int width = picker->minimumSizeHint().width() - 40;
  picker->resize(width, picker->sizeHint().height());
  stage.clock().advance(1);
  const std::vector<QRectF> chips = picker->chipRects();
  EXPECT_LE(chips.back().right(), width);
  // The upper bound keeps the chips within the row; this lower one keeps them from being cut by
  // more than the shortage asks for.
  EXPECT_GE(chips.back().right(), width - 3);
  const auto whole = [&](std::size_t i) {
    return std::ceil(metrics.horizontalAdvance(picker->options()[i].label)) + 10;
  };
  // Short labels are spared: the widest chips come down to a common width first. Whole widths of
  // 60, 110, 130 and 140 that must lose 40 become 60, 110, 115 and 115.
  EXPECT_EQ(chips[0].width(), whole(0));
  EXPECT_NEAR(chips[2].width(), chips[3].width(), 0.01);
  EXPECT_LT(chips[3].width(), whole(3));
  const QImage image = testing::render(*picker);
  const int right = static_cast<int>(chips.back().right());
  EXPECT_TRUE(testing::pixelNear(image, QPoint(right, 1), image.pixelColor(1, 1), 4));
}

TEST(ChipPickerTest, NoMatchLightsNothingAndWidthsStay) {
  testing::Stage stage(QSize(300, 60), AppearanceMatch::dark, kDarkGround);
  auto* picker = new ChipPicker("Scope", {{"all", "All"}, {"mine", "Mine"}, {"apps", "Apps"}},
                                "other", &stage.root());
  picker->move(10, 10);
  picker->resize(picker->sizeHint());
  stage.show();
  // The selection "other" is the id of no option. That is a valid state, with no lit chip and no
  // selected index, and does not fall back to the first chip.
  EXPECT_EQ(picker->litRect(), std::nullopt);
  EXPECT_EQ(picker->selectedIndex(), std::nullopt);
  const auto widths = picker->chipRects();
  QImage image = testing::render(stage.root());
  testing::savePng(image, "chips-none");
  const QRectF second = widths[1];
  // The picker stands at (10, 10) on the stage, hence the two offsets. The probe is near the
  // chip's left edge because the label is drawn across its middle.
  const QPoint inside(10 + static_cast<int>(second.left()) + 4, 10 + 6);
  const QColor unlit = image.pixelColor(inside);

  std::string chosen;
  picker->onSelect([&](const std::string& id) { chosen = id; });
  QTest::mouseClick(picker, Qt::LeftButton, {}, (second.center() + QPointF(0, 0)).toPoint());
  EXPECT_EQ(chosen, "mine");
  EXPECT_EQ(picker->selectedIndex(), 1u);
  stage.clock().advance(1);
  // Compared exactly: lighting a chip must not change the size of any chip, or the row would shift
  // under the pointer with each choice.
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
  // Qt gives keyboard focus only within the active window, and the window system may take a while
  // to activate it, so the test waits for the focus before it sends keys.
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
  // Left and Up go back, Right and Down go forward. The first Left and the second Right press
  // against an end and leave the choice alone, which is why seven presses make five reports.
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

  // The last press left "daily" chosen, so child 1 is the focused one, while the others can be
  // focused but are not.
  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(picker);
  EXPECT_TRUE(group->child(1)->state().focused);
  EXPECT_TRUE(group->child(0)->state().focusable);
  EXPECT_FALSE(group->child(0)->state().focused);
  // A chip is spoken as focused only while the picker itself has the focus; being chosen is not
  // enough.
  picker->clearFocus();
  EXPECT_FALSE(group->child(1)->state().focused);
}

TEST(SectionLabelTest, DrawsItsTextInCapitals) {
  testing::Stage stage(QSize(200, 30));
  auto* label = new SectionLabel("Startup items", &stage.root());
  label->resize(label->sizeHint());
  stage.show();
  // The label turns the text to capitals itself, and its accessible name is the capital form too,
  // as a later test expects.
  EXPECT_EQ(label->shownText(), "STARTUP ITEMS");
  const QImage drawn = testing::render(*label);
  testing::savePng(drawn, "section-label");
  QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
  expected.fill(stage.background());
  {
    // The inner block ends the painter before the image is compared; an image should not be read
    // while a painter is still at work on it.
    QPainter painter(&expected);
    painter.setFont(label->font());
    painter.setPen(colorOf(Ink::tertiary().light));
    painter.drawText(expected.rect(), Qt::AlignLeft | Qt::AlignVCenter, "STARTUP ITEMS");
  }
  // Two QImages of different formats are not equal even with the same pixels, so the expected one
  // is brought to the format of the rendered one.
  EXPECT_EQ(drawn, expected.convertToFormat(QImage::Format_ARGB32));
}

TEST(GlassSliderTest, ArrowsStepAndDragsClamp) {
  testing::Stage stage(QSize(200, 40));
  // The track is low end, high end and step. The slider is 116 wide with a knob of 16, which
  // leaves 100 px of travel, or 25 px for each step of 2.5.
  auto* slider = new GlassSlider("Volume", SliderTrack{0, 10, 2.5}, 5, &stage.root());
  slider->setGeometry(10, 10, 116, 20);
  std::vector<double> seen;
  slider->onChange([&](double value) { seen.push_back(value); });
  stage.show();
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Left);
  EXPECT_EQ(slider->value(), 2.5);
  QTest::keyClick(slider, Qt::Key_Right);
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(slider->value(), 7.5);
  // x = 60 is close to the middle of the track, about 5.2, and snaps to 5. The press alone moves
  // the value, without a drag.
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(60, 10));
  // While the button is held the slider goes on receiving moves outside its bounds; these stop at
  // the ends and do not run past them.
  QTest::mouseMove(slider, QPoint(-40, 10));
  EXPECT_EQ(slider->value(), 0);
  QTest::mouseMove(slider, QPoint(400, 10));
  EXPECT_EQ(slider->value(), 10);
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(400, 10));
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(slider->value(), 10);
  // Only changes are reported: two steps and a half are not possible, so the list goes 5 to 2.5,
  // 5, 7.5 by keys, then 5, 0, 10 by mouse. The release and the last Right, both at the end
  // already, add nothing.
  EXPECT_EQ(seen, (std::vector<double>{2.5, 5, 7.5, 5, 0, 10}));
  EXPECT_EQ(slider->knobRect().left(), 100);
  testing::savePng(testing::render(stage.root()), "slider-full");
}

TEST(GlassSliderTest, AnUnusableRangeShowsTheKnobAtTheStartAndTakesNoInput) {
  testing::Stage stage(QSize(200, 40));
  // Both ends are 5 and the step is 0, so placing the knob by (value - low) / (high - low) would
  // be 0 / 0, and snapping would divide by 0 as well. The slider has to notice this before it
  // calculates.
  auto* slider = new GlassSlider("Broken", SliderTrack{5, 5, 0}, 5, &stage.root());
  slider->setGeometry(10, 10, 116, 20);
  stage.show();
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Right);
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(90, 10));
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(slider->knobRect().left(), 0);
  // No pixel is checked; it is enough that painting such a range comes to an end.
  testing::render(stage.root());
}

// Assistive tools see a heading, a group of chips of which the chosen one is selected, and
// an adjustable track valued with its text.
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
  EXPECT_EQ(heading->text(QAccessible::Name), "STARTUP ITEMS");

  QAccessibleInterface* group = QAccessible::queryAccessibleInterface(picker);
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  EXPECT_EQ(group->text(QAccessible::Name), "Scope");
  // Asserted rather than expected, because the lines below use child 1 without checking it.
  ASSERT_EQ(group->childCount(), 2);
  QAccessibleInterface* mine = group->child(1);
  EXPECT_EQ(mine->text(QAccessible::Name), "Mine");
  EXPECT_EQ(mine->parent(), group);
  EXPECT_EQ(group->indexOfChild(mine), 1);
  EXPECT_TRUE(group->child(0)->state().selected);
  EXPECT_FALSE(mine->state().selected);
  // Accessible rectangles are in screen coordinates, so the chip's centre is mapped from the
  // picker to the screen first.
  EXPECT_TRUE(
      mine->rect().contains(picker->mapToGlobal(picker->chipRects()[1].center().toPoint())));
  std::string chosen;
  picker->onSelect([&](const std::string& id) { chosen = id; });
  // Pressing through the accessible action must take the same way as a tap: the callback runs and
  // the selected state moves from one chip to the other.
  mine->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(chosen, "mine");
  EXPECT_TRUE(mine->state().selected);
  EXPECT_FALSE(group->child(0)->state().selected);

  QAccessibleInterface* track = QAccessible::queryAccessibleInterface(slider);
  EXPECT_EQ(track->role(), QAccessible::Slider);
  EXPECT_EQ(track->text(QAccessible::Name), "Volume");
  // The text set on the slider is spoken in place of the bare number 5.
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
  // From 5: one step up, two down, then 11 is held at 10, and 3 goes to the nearest step, as 3 /
  // 2.5 = 1.2 rounds to 1 step.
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
  auto* number = new RollingNumber(3, "3 files", qFont(Fonts::body13), &stage.root());
  stage.show();
  // The two widgets differ in type, and a braced list needs one common type, hence the casts.
  for (QWidget* text : {static_cast<QWidget*>(line), static_cast<QWidget*>(number)}) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(text);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StaticText);
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), "9 checked");
  line->setText("26 checked");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), "26 checked");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(number)->text(QAccessible::Name), "3 files");
  // The clock is not advanced, so the name must be the new text at once, whatever the rolling
  // digits show at that moment.
  number->setValue(4, "4 files");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(number)->text(QAccessible::Name), "4 files");
}

TEST(CardTest, TopEdgeHighlightAndFill) {
  testing::Stage stage(QSize(240, 160), AppearanceMatch::dark, kDarkGround);
  auto* card = new Card(Radius::card, &stage.root());
  card->setGeometry(20, 20, 200, 120);
  stage.show();
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "card-dark");
  const QColor fill = over(colorOf(Surface::card().dark), stage.background());
  // The card covers rows 20 to 139. Its middle shows the bare fill, and its first and last rows
  // carry the two ends of the border's gradient over that fill.
  EXPECT_TRUE(pixelNear(image, QPoint(120, 80), fill));
  EXPECT_TRUE(
      pixelNear(image, QPoint(120, 20), over(colorOf(Surface::cardHighlight().dark), fill)));
  EXPECT_TRUE(pixelNear(image, QPoint(120, 139), over(colorOf(Surface::cardStroke().dark), fill)));
}

TEST(CardTest, ACardHiddenBeforeItsWindowShowsLeavesNoShadow) {
  testing::Stage stage(QSize(240, 160), AppearanceMatch::light, Tone{0xFFFFFF, 1});
  auto* card = new Card(Radius::card, &stage.root());
  card->setGeometry(20, 20, 200, 120);
  card->hide();
  stage.show();
  const QImage image = testing::render(stage.root());
  EXPECT_TRUE(pixelNear(image, QPoint(120, 80), stage.background())) << "no shadow of it";
  card->show();
  // The card ends at row 139, so row 145 is outside it and can only differ from the ground by the
  // shadow.
  EXPECT_FALSE(pixelNear(testing::render(stage.root()), QPoint(120, 145), stage.background()))
      << "shown, its shadow falls below it";
}

// The border is drawn once and copied back by bands: at every size, small and odd ones too,
// each pixel is within rounding of stroking it in place.
TEST(CardTest, TheCopiedBorderMatchesAStrokeInPlaceAtEverySize) {
  // An ordinary size, an odd one, and two with a side too short for full corners, where copying
  // bands is most likely to overlap or leave gaps.
  for (const QSize size : {QSize(200, 120), QSize(41, 29), QSize(30, 3), QSize(1, 20)}) {
    testing::Stage stage(QSize(240, 160), AppearanceMatch::dark, kDarkGround);
    auto* card = new Card(Radius::card, &stage.root());
    card->setGeometry(QRect(QPoint(20, 20), size));
    stage.show();
    const QImage drawn = testing::render(*card);
    QImage expected(size, QImage::Format_ARGB32_Premultiplied);
    expected.fill(stage.background());
    {
      QPainter painter(&expected);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(colorOf(Surface::card().dark));
      painter.drawPath(roundedPath(QRectF(expected.rect()), Radius::card));
      QLinearGradient edge(0, 0, 0, size.height());
      edge.setColorAt(0, colorOf(Surface::cardHighlight().dark));
      edge.setColorAt(1, colorOf(Surface::cardStroke().dark));
      painter.setPen(QPen(QBrush(edge), 1));
      painter.setBrush(Qt::NoBrush);
      // A 1 px pen covers half a pixel on either side of its path. The path therefore runs half a
      // pixel inside the edge, with a radius smaller by the same amount so that both curves share
      // their centres.
      painter.drawPath(roundedPath(strokeInside(QRectF(expected.rect())), Radius::card - 0.5));
    }
    // The assertion ends the test at the first pixel that differs; the largest size alone has 200
    // × 120 = 24,000 of them.
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        ASSERT_TRUE(pixelNear(drawn, {x, y}, expected.pixelColor(x, y)))
            << size.width() << " × " << size.height() << " at " << x << ", " << y;
  }
}

}  // namespace
}  // namespace crandle::ui
