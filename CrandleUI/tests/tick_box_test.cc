/*
 * Checks TickBox and TickBoxToggle by clicks, by what they tell assistive technology, by their
 * animation and by pixels. They differ in who keeps the state: a TickBox only reports a click
 * through its callback and waits for setState, while a TickBoxToggle flips itself. Widgets get
 * their geometry by hand, and the stage's clock is advanced step by step until an animation has
 * come to rest.
 */
#include "CrandleUI/tick_box.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;

// `at` counts from the widget's own top left corner, and the event goes straight to that widget.
void click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }

TEST(TickBoxTest, AClickCallsToggleOnceAndChangesNothingByItself) {
  testing::Stage stage(QSize(60, 40));
  auto* list = new QLineEdit(&stage.root());  // stands in for the list that has the keyboard
  list->setGeometry(30, 0, 30, 20);
  int toggles = 0;
  auto* box = new TickBox(
      "Hold Updater.plist", TickState::off, true, [&] { ++toggles; }, &stage.root());
  box->move(5, 5);
  box->resize(box->sizeHint());
  stage.show();
  list->setFocus();
  // Taken after the line edit has the focus, so that its focused look is in both pictures and only
  // a change made by the click could tell them apart.
  const QImage before = testing::render(stage.root());
  click(box, QPoint(1, 1));  // a corner counts
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(box->state(), TickState::off);
  EXPECT_EQ(testing::render(stage.root()), before);
  // A click on the box must leave the keyboard with the list, so that its keys go on working after
  // a tick.
  EXPECT_TRUE(list->hasFocus());

  // Disabled, the box ignores even a click near its middle, and the count stays at 1.
  box->setEnabled(false);
  click(box, QPoint(8, 8));
  EXPECT_EQ(toggles, 1);
}

TEST(TickBoxTest, ReadsAsACheckBoxWithTheTickText) {
  testing::Stage stage(QSize(60, 40));
  auto* box = new TickBox(
      "Hold Updater.plist", TickState::on, true, [] {}, &stage.root());
  // This constructor takes a bool in place of a label and a state: true becomes the ticked state,
  // and the accessible name stays empty.
  auto* bare = new TickBox(
      true, true, [] {}, &stage.root());
  bare->move(20, 0);
  stage.show();
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(box);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->role(), QAccessible::CheckBox);
  EXPECT_EQ(access->text(QAccessible::Name), "Hold Updater.plist");
  const struct {
    TickState state;
    const char* value;
    bool checked;
  } cases[] = {{TickState::on, "Ticked", true},
               {TickState::off, "Not ticked", false},
               {TickState::mixed, "Some ticked", false}};
  // The same interface object is asked after each change, so it has to answer from the box's
  // present state. A mixed box has a value text of its own but does not count as checked.
  for (const auto& c : cases) {
    box->setState(c.state);
    EXPECT_EQ(access->text(QAccessible::Value), c.value);
    EXPECT_EQ(access->state().checked, c.checked) << c.value;
  }
  QAccessibleInterface* bareAccess = QAccessible::queryAccessibleInterface(bare);
  EXPECT_EQ(bareAccess->text(QAccessible::Name), "");
  EXPECT_EQ(bareAccess->text(QAccessible::Value), "Ticked");
}

TEST(TickBoxTest, TheChangeSpringsUnlessMotionIsReduced) {
  for (bool reduce : {false, true}) {
    testing::Stage stage(QSize(40, 40));
    UiEnv::setReduceMotionOverride(&stage.root(), reduce);
    auto* box = new TickBox(
        "x", TickState::off, true, [] {}, &stage.root());
    stage.show();
    box->setState(TickState::on);
    // Stops here if there is no animation, since the next line dereferences it.
    ASSERT_TRUE(box->mark().animation().has_value());
    // Reduced motion picks another animation and does not drop it, so the mark is still moving
    // after 0.1 s in both passes.
    EXPECT_EQ(*box->mark().animation(), Motion::snappyFor(reduce)) << reduce;
    EXPECT_TRUE(box->mark().moving());
    stage.clock().advance(0.1);
    EXPECT_TRUE(box->mark().moving()) << reduce;
    // 40 frames of 1/30 s add about 1.33 s, by which time either animation must have come to rest.
    for (int i = 0; i < 40; ++i) stage.clock().advance(1.0 / 30);
    EXPECT_FALSE(box->mark().moving()) << reduce;
    // A mark at rest must give up its frame subscription, or the clock would go on serving it for
    // nothing.
    EXPECT_EQ(stage.clock().frameSubscribers(), 0);
  }
}

TEST(TickBoxToggleTest, HiddenLabelsLeaveTheBareBoxAndTheLabelFlips) {
  testing::Stage stage(QSize(200, 40));
  auto* bare = new TickBoxToggle("Watch Downloads", &stage.root());
  bare->setLabelHidden(true);
  // 17 by 17 is the box by itself, with no room left for the hidden label.
  EXPECT_EQ(bare->sizeHint(), QSize(17, 17));
  auto* labelled = new TickBoxToggle("Watch Downloads", &stage.root());
  labelled->move(0, 20);
  labelled->resize(labelled->sizeHint());
  stage.show();
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(labelled);
  EXPECT_EQ(access->text(QAccessible::Value), "Off");
  // 3 px from the right edge lies beyond the 17 px box, so this press shows that the label is part
  // of the target.
  click(labelled, QPoint(labelled->width() - 3, labelled->height() / 2));  // on the label
  EXPECT_TRUE(labelled->isChecked());
  EXPECT_EQ(access->text(QAccessible::Value), "On");
  EXPECT_TRUE(access->state().checked);
}

TEST(TickBoxToggleTest, DisabledSurroundingsKeepTheEnabledMark) {
  testing::Stage stage(QSize(40, 40));
  auto* holder = new QWidget(&stage.root());
  holder->setGeometry(0, 0, 40, 40);
  auto* toggle = new TickBoxToggle("x", holder);
  toggle->setLabelHidden(true);
  toggle->move(5, 5);
  toggle->resize(17, 17);
  // An enabled, unticked box of the same size and place serves as the expected picture.
  auto* reference = new TickBox(
      false, true, [] {}, &stage.root());
  reference->move(5, 5);
  reference->resize(17, 17);
  reference->hide();
  stage.show();
  // Only the parent is disabled, which in Qt disables its children too; the toggle itself is never
  // switched off.
  holder->setEnabled(false);
  const QImage disabled = testing::render(*toggle);
  // Both widgets take up the same place, so one is hidden before the other is shown and rendered.
  holder->hide();
  reference->show();
  EXPECT_EQ(testing::render(*reference), disabled);
}

TEST(TickBoxScreenshotTest, LitBoxesCarryTheAccentInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(100, 30), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    UiEnv::setReduceMotionOverride(&stage.root(), true);
    const TickState states[] = {TickState::on, TickState::off, TickState::mixed};
    std::vector<TickBox*> boxes;
    for (int i = 0; i < 3; ++i) {
      boxes.push_back(new TickBox(
          "x", states[i], true, [] {}, &stage.root()));
      // The boxes start at x = 5, 30 and 55, with 8 px between them. The sample points below are
      // offsets from these corners.
      boxes.back()->setGeometry(5 + 25 * i, 5, 17, 17);
    }
    auto* disabled = new TickBox(
        "x", TickState::off, false, [] {}, &stage.root());
    disabled->setGeometry(80, 5, 17, 17);
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "tick-box-dark" : "tick-box-light");
    const Accent accent = Accent::standard();
    const QColor top = colorOf(accent.top.resolve(match));
    const QColor bottom = colorOf(accent.bottom.resolve(match));
    // Beside the glyph, at the box's middle row: between the gradient's stops.
    for (QPoint at : {QPoint(5 + 3, 5 + 8), QPoint(55 + 3, 5 + 8)}) {
      // The point is 3 px in from the left, clear of the glyph. Either end of the gradient may
      // have the larger channel value, so min and max give the range, with 3 to spare for
      // rounding.
      const QColor c = image.pixelColor(at);
      EXPECT_GE(c.red(), std::min(top.red(), bottom.red()) - 3) << at.x();
      EXPECT_LE(c.red(), std::max(top.red(), bottom.red()) + 3) << at.x();
      EXPECT_GE(c.blue(), std::min(top.blue(), bottom.blue()) - 3) << at.x();
      EXPECT_LE(c.blue(), std::max(top.blue(), bottom.blue()) + 3) << at.x();
    }
    // The mixed box's bar in the ink on the accent; the unticked box's control fill.
    const QColor ink = colorOf(Ink::onAccent().resolve(match));
    // The colour beside the bar on the same row stands for the accent beneath it, because the
    // gradient's exact value there is not known to the test. The ink is then laid over it.
    const QColor lit = image.pixelColor(55 + 3, 5 + 8);
    EXPECT_TRUE(testing::pixelNear(image, QPoint(55 + 8, 5 + 8), testing::over(ink, lit), 12));
    // The control fill may be translucent as well, so it is compared as it looks over the stage's
    // background.
    const QColor control =
        testing::over(colorOf(Surface::control().resolve(match)), stage.background());
    EXPECT_TRUE(testing::pixelNear(image, QPoint(30 + 8, 5 + 8), control, 3));
  }
}

}  // namespace
}  // namespace crandle::ui
