/*
 * Drives a number stepper through its buttons, arrow keys, typed text and accessibility actions.
 * The stepper keeps its value behind a getter and a setter supplied by the test, which records the
 * writes, so a test can tell a repeated store from none. Each step is limited to the range before
 * it is stored. Typed text stays pending in the field until Return, loss of focus or the closing
 * of the window stores it. The two things to keep intact are that a closing window stores once and
 * that a window being destroyed does not touch the binding.
 */
#include "CrandleUI/glass_stepper.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCloseEvent>
#include <QTest>
#include <functional>
#include <memory>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

QString plainText(std::int64_t value) { return QString::number(value); }

// The value and the list of writes are declared before the stage and so outlive it; the stepper is
// destroyed with the stage, and its binding still points at them until then.
struct StepperStage {
  StepperStage(std::int64_t start, StepRange range, std::int64_t step, bool typed,
               AppearanceMatch match = AppearanceMatch::light)
      : value(start),
        stage(QSize(220, 80), match,
              Tone{match == AppearanceMatch::dark ? 0x202020u : 0xFFFFFFu, 1}) {
    stepper = new GlassStepper("Copies",
                               {[this] { return value; },
                                [this](const std::int64_t& v) {
                                  // Every call is recorded, even one that stores the value already
                                  // there.
                                  writes.push_back(v);
                                  value = v;
                                }},
                               range, step, typed, plainText, &stage.root());
    stepper->setGeometry(QRect(QPoint(10, 10), stepper->sizeHint()));
    other = new QLineEdit(&stage.root());
    other->setGeometry(10, 50, 100, 20);
    stage.show();
    stage.root().activateWindow();
    testing::waitFor([this] { return stage.root().isActiveWindow(); });
  }

  void key(QWidget* to, Qt::Key key) { QTest::keyClick(to, key); }

  std::int64_t value;
  std::vector<std::int64_t> writes;
  testing::Stage stage;
  GlassStepper* stepper;
  QLineEdit* other;
};

TEST(GlassStepperTest, PlusStopsAtTheUpperBoundAndThenIsDisabled) {
  StepperStage s(9, {0, 10}, 3, false);
  // 9 + 3 would be 12, so 10 is stored.
  QTest::mouseClick(s.stepper->plusButton(), Qt::LeftButton);
  EXPECT_EQ(s.value, 10);
  EXPECT_FALSE(s.stepper->plusButton()->isEnabled());
  EXPECT_TRUE(s.stepper->minusButton()->isEnabled());
}

TEST(GlassStepperTest, AValueOutsideTheRangeIsShownAndTheFirstStepLimitsIt) {
  StepperStage s(15, {0, 10}, 1, false);
  EXPECT_EQ(s.stepper->number()->text(), "15");
  // The starting 15 is neither corrected nor written back when the stepper is built. The step
  // makes it 14, which the range then limits to 10.
  QTest::mouseClick(s.stepper->minusButton(), Qt::LeftButton);
  EXPECT_EQ(s.value, 10);
}

TEST(GlassStepperTest, AtTheLowerBoundTheArrowsStillStoreIt) {
  StepperStage s(0, {0, 10}, 2, false);
  EXPECT_FALSE(s.stepper->minusButton()->isEnabled());
  s.stepper->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return s.stepper->hasFocus(); }));
  EXPECT_TRUE(s.stepper->focused());
  s.key(s.stepper, Qt::Key_Down);
  s.key(s.stepper, Qt::Key_Left);
  // Each key computes 0 - 2 and limits it to 0, and that 0 is written although nothing changed.
  // The disabled minus button does not stop the keys.
  EXPECT_EQ(s.writes, (std::vector<std::int64_t>{0, 0}));
  s.key(s.stepper, Qt::Key_Right);
  s.key(s.stepper, Qt::Key_Up);
  // Two steps of 2 from 0; Right and Up both count upwards when there is no field to type in.
  EXPECT_EQ(s.value, 4);
}

TEST(GlassStepperTest, TypedLeftAndRightMoveTheCaretAndUpAndDownStep) {
  StepperStage s(5, {0, 50}, 1, true);
  QLineEdit* field = s.stepper->field();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "5");
  field->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
  EXPECT_TRUE(s.stepper->typing());
  // After the only digit, so Left has a place to go and Right can bring the caret back.
  field->setCursorPosition(1);
  s.key(field, Qt::Key_Left);
  EXPECT_EQ(field->cursorPosition(), 0);
  s.key(field, Qt::Key_Right);
  EXPECT_EQ(field->cursorPosition(), 1);
  EXPECT_TRUE(s.writes.empty());
  s.key(field, Qt::Key_Up);
  s.key(field, Qt::Key_Up);
  s.key(field, Qt::Key_Down);
  // 5 goes to 6, 7 and back to 6, and the field shows each new value while it is being edited.
  EXPECT_EQ(s.value, 6);
  EXPECT_EQ(field->text(), "6");
}

TEST(GlassStepperTest, TypedNumbersAreLimitedAndOtherTextChangesNothing) {
  StepperStage s(5, {0, 50}, 1, true);
  QLineEdit* field = s.stepper->field();
  field->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
  // The cases run in order on one stepper, and each starts from the value the last one left. "abc"
  // therefore shows 7 again and "1,5" shows 50, since text that is not a whole number restores the
  // stored value. The long run of nines is too large for 64 bits but still counts as a number
  // above the range, so it gives 50.
  const struct {
    QString typed;
    std::int64_t stored;
    QString shown;
  } cases[] = {
      {"99", 50, "50"},
      {"-3", 0, "0"},
      {"7", 7, "7"},
      {"abc", 7, "7"},
      {"99999999999999999999999", 50, "50"},
      {"1,5", 50, "50"},
  };
  for (const auto& c : cases) {
    field->selectAll();
    QTest::keyClicks(field, c.typed);
    s.key(field, Qt::Key_Return);
    EXPECT_EQ(s.value, c.stored) << c.typed.toStdString();
    EXPECT_EQ(field->text(), c.shown) << c.typed.toStdString();
  }
  // Leaving the field stores too.
  field->selectAll();
  // No Return follows: moving the focus to the other editor is what stores the 12.
  QTest::keyClicks(field, "12");
  s.other->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return s.other->hasFocus(); }));
  EXPECT_EQ(s.value, 12);
  EXPECT_FALSE(s.stepper->typing());
}

// A window that keeps the stepper's value in state of its own, freed before the window's own
// teardown hides it and moves the focus away.
class OwningWindow final : public QWidget {
 public:
  // The binding captures the raw pointer to the state, which is valid just as long as state_ is.
  // Members of this class are destroyed before the QWidget base, which deletes the child stepper,
  // so for a moment the stepper lives on with a dangling binding.
  OwningWindow() : state_(std::make_unique<std::int64_t>(5)) {
    std::int64_t* state = state_.get();
    stepper = new GlassStepper(
        "Copies", {[state] { return *state; }, [state](const std::int64_t& v) { *state = v; }},
        {0, 50}, 1, true, plainText, this);
    stepper->setGeometry(QRect(QPoint(10, 10), stepper->sizeHint()));
    resize(200, 60);
  }
  GlassStepper* stepper;

 private:
  std::unique_ptr<std::int64_t> state_;
};

TEST(GlassStepperTest, ATypedValueIsNotStoredOnceItsWindowGoes) {
  testing::ensureApplication();
  auto window = std::make_unique<OwningWindow>();
  window->show();
  window->activateWindow();
  ASSERT_TRUE(testing::waitFor([&] { return window->isActiveWindow(); }));
  QLineEdit* field = window->stepper->field();
  field->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
  field->selectAll();
  // Left without Return, the 12 is still pending when the window goes, which is the case where a
  // store on loss of focus would be tempted to write.
  QTest::keyClicks(field, "12");
  // Destroyed with the field still focused: the binding's state is already gone by then, so
  // any read or write there is a use after free (AddressSanitizer stops the test).
  window.reset();
}

TEST(GlassStepperTest, ATypedValueIsStoredOnceWhenItsWindowIsClosed) {
  const struct {
    const char* how;
    std::function<void(QWidget&)> close;
  } cases[] = {
      // The window system's close button asks the platform window to close.
      {"close button",
       [](QWidget& window) {
         // The event goes to the QWindow behind the widget, not to the widget itself, so the close
         // takes the route of a real close button. The window handle exists because the stage has
         // been shown.
         QCloseEvent asked;
         QCoreApplication::sendEvent(window.windowHandle(), &asked);
       }},
      {"close()", [](QWidget& window) { window.close(); }},
  };
  for (const auto& c : cases) {
    StepperStage s(5, {0, 50}, 1, true);
    QLineEdit* field = s.stepper->field();
    field->setFocus();
    ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, "12");
    c.close(s.stage.root());
    ASSERT_TRUE(s.stage.root().isHidden()) << c.how;
    // Lets queued events, such as a late change of focus, arrive before the writes are counted.
    QCoreApplication::processEvents();
    // The list holds the single value 12. Closing and losing the focus can each lead to a store,
    // and the second must not add another entry.
    EXPECT_EQ(s.writes, std::vector<std::int64_t>{12}) << c.how;
  }
}

TEST(GlassStepperTest, TheTypedFieldIsAsWideAsTheUpperBound) {
  // The widths fit 8 px plus 9 for each character of the upper bound: "250" gives 35, "1000" gives
  // 44, and "-1000", with its minus sign, gives 53.
  for (auto [range, width] : {std::pair{StepRange{0, 250}, 35},
                              {StepRange{0, 1000}, 44},
                              {StepRange{-5000, -1000}, 53}}) {
    // The value starts at the lower bound, so the width cannot come from the text on show: with 0
    // to 1000 the field holds a single digit and is still 44 px wide.
    StepperStage s(range.lower, range, 1, true);
    EXPECT_EQ(s.stepper->field()->width(), width);
  }
}

TEST(GlassStepperTest, ForAssistiveTechnologiesItIsOneAdjustableElement) {
  StepperStage s(3, {0, 10}, 2, false);
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(s.stepper);
  EXPECT_EQ(access->text(QAccessible::Name), "Copies");
  EXPECT_EQ(access->text(QAccessible::Value), "3");
  EXPECT_EQ(access->childCount(), 0);
  QAccessibleActionInterface* actions = access->actionInterface();
  ASSERT_NE(actions, nullptr);
  actions->doAction(QAccessibleActionInterface::increaseAction());
  EXPECT_EQ(s.value, 5);
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  actions->doAction(QAccessibleActionInterface::decreaseAction());
  // From 5 the three decreases store 3, 1 and 0, the last one limited from -1.
  EXPECT_EQ(s.value, 0);
  actions->doAction(QAccessibleActionInterface::pressAction());
  // One increase and three decreases make four writes; a press means nothing to a stepper and adds
  // none.
  EXPECT_EQ(s.writes.size(), 4u);

  EXPECT_EQ(access->role(), QAccessible::SpinBox);

  // Typed, the number field is the element: the capsule adds no spin box, name or value.
  StepperStage typed(3, {0, 10}, 2, true);
  QAccessibleInterface* capsule = QAccessible::queryAccessibleInterface(typed.stepper);
  EXPECT_EQ(capsule->role(), QAccessible::Grouping);
  EXPECT_EQ(capsule->text(QAccessible::Name), "");
  // A null value interface tells assistive tools that there is no value to read here, so the
  // number is not announced twice.
  EXPECT_EQ(capsule->valueInterface(), nullptr);
  ASSERT_EQ(capsule->childCount(), 1);
  QAccessibleInterface* field = capsule->child(0);
  EXPECT_EQ(field->object(), typed.stepper->field());
  EXPECT_EQ(field->role(), QAccessible::EditableText);
  // The title moves from the capsule to the field, which would otherwise have no name.
  EXPECT_EQ(field->text(QAccessible::Name), "Copies");
}

TEST(GlassStepperTest, TheDigitsRollOnTheClockUnlessMotionIsReduced) {
  StepperStage s(3, {0, 10}, 1, false);
  QTest::mouseClick(s.stepper->plusButton(), Qt::LeftButton);
  EXPECT_TRUE(s.stepper->number()->isRolling());
  // Two seconds on the stage's clock, longer than the roll takes.
  s.stage.clock().advance(2);
  EXPECT_FALSE(s.stepper->number()->isRolling());

  UiEnv::setReduceMotionOverride(&s.stage.root(), true);
  QTest::mouseClick(s.stepper->plusButton(), Qt::LeftButton);
  // isRolling covers the fade as well, so it is true under reduced motion too; the fade is over
  // within 0.16 s.
  EXPECT_TRUE(s.stepper->number()->isRolling());  // fades in place
  s.stage.clock().advance(0.16);
  EXPECT_FALSE(s.stepper->number()->isRolling());
  EXPECT_EQ(s.stepper->number()->text(), "5");
}

TEST(GlassStepperScreenshotTest, CapsuleButtonsAndFocusInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    StepperStage s(0, {0, 10}, 1, false, match);
    // Puts the focus on the other editor first, so that the resting colours are not read from a
    // focused stepper.
    s.other->setFocus();
    ASSERT_TRUE(testing::waitFor([&] { return s.other->hasFocus(); }));
    EXPECT_FALSE(s.stepper->focused());
    const QImage image = testing::render(s.stage.root());
    testing::savePng(image, dark ? "glass-stepper-dark" : "glass-stepper-light");
    const QColor background = s.stage.background();
    // The fill is translucent and lies over the stage, and the edge lies over the fill, so they
    // are blended in that order.
    const QColor fill = testing::over(colorOf(Surface::control().resolve(match)), background);
    const QColor edge = testing::over(colorOf(Surface::controlStroke().resolve(match)), fill);
    const QRect box = s.stepper->geometry();
    EXPECT_EQ(box.height(), 26);
    EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.top()), edge));
    EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.top() + 1), fill));
    // The capsule's ends are round, so the corner of its box shows the stage.
    EXPECT_TRUE(pixelNear(image, box.topLeft(), background));
    // The disabled minus: its circle at 40 % over the capsule.
    const QPoint minus = s.stepper->minusButton()->geometry().translated(box.topLeft()).topLeft();
    const QColor pressed = faded(colorOf(Surface::controlPressed().resolve(match)), 0.4);
    // Near the top of the circle, clear of the minus sign in its middle.
    EXPECT_TRUE(pixelNear(image, minus + QPoint(11, 3), testing::over(pressed, fill), 3));

    s.stepper->setFocus();
    ASSERT_TRUE(testing::waitFor([&] { return s.stepper->hasFocus(); }));
    const QImage focused = testing::render(s.stage.root());
    testing::savePng(focused, dark ? "glass-stepper-focused-dark" : "glass-stepper-focused-light");
    // Focus replaces the edge with the accent at 70 % over the same fill.
    const QColor accent = faded(colorOf(Accent::standard().top.resolve(match)), 0.7);
    EXPECT_TRUE(
        pixelNear(focused, QPoint(box.center().x(), box.top()), testing::over(accent, fill)));

    // A typed stepper whose field is being edited shows the same edge.
    StepperStage typed(5, {0, 50}, 1, true, match);
    typed.stepper->field()->setFocus();
    ASSERT_TRUE(testing::waitFor([&] { return typed.stepper->typing(); }));
    const QImage editing = testing::render(typed.stage.root());
    testing::savePng(editing, dark ? "glass-stepper-typed-dark" : "glass-stepper-typed-light");
    const QRect typedBox = typed.stepper->geometry();
    EXPECT_TRUE(pixelNear(editing, QPoint(typedBox.center().x(), typedBox.top()),
                          testing::over(accent, fill)));
  }
}

}  // namespace
}  // namespace crandle::ui
