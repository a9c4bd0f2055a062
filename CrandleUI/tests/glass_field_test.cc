/*
 * Drives a text field as a user would, with focus, keys and clicks, and checks its text, its clear
 * button, its submit callback and its painted border. Most tests build a stage whose field shares
 * a focus flag with the test: setting the flag moves the keyboard focus into the editor, and
 * losing the focus clears the flag. Focus changes arrive through the event loop, so tests that
 * type wait for the editor to have the focus first. Colours are compared with tokens blended over
 * the stage's opaque background, within a small tolerance.
 */
#include "CrandleUI/glass_field.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// A stage with a field and a second focusable widget, its window active.
class FieldStage {
 public:
  // The flag is declared before the stage, so it is built first and destroyed last; the field, a
  // child of the stage's root, holds a pointer to it. The submit callback captures this, which
  // ties the field's life to this object in the same way.
  explicit FieldStage(GlassField::Kind kind = GlassField::Kind::plain,
                      std::optional<std::string> symbol = std::nullopt,
                      AppearanceMatch match = AppearanceMatch::light)
      : focus(),
        stage(QSize(260, 80), match,
              Tone{match == AppearanceMatch::dark ? 0x202020u : 0xFFFFFFu, 1}) {
    field = new GlassField(
        "Search items", "", std::move(symbol), kind, &focus, [this] { ++submits; }, &stage.root());
    field->setGeometry(10, 10, 240, 28);
    other = new QLineEdit(&stage.root());
    other->setGeometry(10, 50, 100, 20);
    stage.show();
    stage.root().activateWindow();
    // A widget has the keyboard focus only while its window is active, so every later wait for
    // focus depends on this one.
    testing::waitFor([this] { return stage.root().isActiveWindow(); });
  }

  void type(const QString& text) { QTest::keyClicks(field->editor(), text); }

  FocusFlag focus;  // outlives the field
  testing::Stage stage;
  GlassField* field;
  QLineEdit* other;
  int submits = 0;
};

TEST(GlassFieldTest, TheClearButtonComesWithTextAndEmptiesIt) {
  FieldStage s;
  EXPECT_TRUE(s.field->clearButton()->isHidden());
  EXPECT_EQ(s.field->editor()->placeholderText(), "Search items");
  s.focus.set(true);
  ASSERT_TRUE(testing::waitFor([&] { return s.field->editor()->hasFocus(); }));
  s.type("a");
  EXPECT_FALSE(s.field->clearButton()->isHidden());
  EXPECT_EQ(s.field->clearButton()->accessibleName(), "Clear shortcut");
  // Clicking the button must neither submit nor take the focus from the editor; the Return that
  // follows is the first submit, which takes the count from 0 to 1.
  QTest::mouseClick(s.field->clearButton(), Qt::LeftButton);
  EXPECT_EQ(s.field->text(), "");
  EXPECT_TRUE(s.field->clearButton()->isHidden());
  EXPECT_EQ(s.submits, 0);
  EXPECT_TRUE(s.field->editor()->hasFocus());
  QTest::keyClick(s.field->editor(), Qt::Key_Return);
  EXPECT_EQ(s.submits, 1);
}

TEST(GlassFieldTest, ASecureFieldShowsNothingAndCopiesNothing) {
  FieldStage s(GlassField::Kind::secure);
  s.focus.set(true);
  ASSERT_TRUE(testing::waitFor([&] { return s.field->editor()->hasFocus(); }));
  // A known text on the clipboard, so that a copy or cut that got through would show as a change.
  QApplication::clipboard()->setText("before");
  s.type("hunter2");
  EXPECT_EQ(s.field->text(), "hunter2");
  EXPECT_FALSE(s.field->editor()->displayText().contains("hunter2"));
  EXPECT_TRUE(s.field->editor()->inputMethodHints() & Qt::ImhSensitiveData);
  EXPECT_TRUE(s.field->editor()->inputMethodHints() & Qt::ImhNoPredictiveText);
  // With everything selected, a working copy would replace "before", and a working cut would also
  // empty the field; both are checked below.
  QTest::keyClick(s.field->editor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(s.field->editor(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(s.field->editor(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_EQ(s.field->text(), "hunter2");
  // Called by name through the meta-object, this reaches the slot without any key event, so
  // blocking the shortcut alone would not be enough.
  QMetaObject::invokeMethod(s.field->editor(), "cut");  // as the Edit menu's Cut does
  EXPECT_EQ(s.field->text(), "hunter2");
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  EXPECT_FALSE(s.field->clearButton()->isHidden());
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(s.field->editor());
  EXPECT_FALSE(access->text(QAccessible::Value).contains("hunter2"));
}

TEST(GlassFieldTest, TheCallersFlagAndTheFocusBorder) {
  FieldStage s;
  s.focus.set(true);
  ASSERT_TRUE(testing::waitFor([&] { return s.field->editor()->hasFocus(); }));
  const Accent accent = Accent::standard();
  QImage image = testing::render(s.stage.root());
  testing::savePng(image, "glass-field-focused");
  // The 1.5 px border: its first pixel column at the middle row.
  const QColor lit = faded(colorOf(accent.top.light), 0.8);
  EXPECT_TRUE(pixelNear(image, QPoint(10, 24), testing::over(lit, s.stage.background()), 4));
  // Nobody clears the flag by hand: the test waits for the field to do so when its editor loses
  // the focus.
  s.other->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return !s.focus.value(); }));
  image = testing::render(s.stage.root());
  testing::savePng(image, "glass-field-resting");
  // At rest the layers stack in order: the translucent fill over the stage, then the stroke over
  // that fill. Column 10 shows the stroke and column 11 the bare fill.
  const QColor control = testing::over(colorOf(Surface::control().light), s.stage.background());
  const QColor stroke = testing::over(colorOf(Surface::controlStroke().light), control);
  EXPECT_TRUE(pixelNear(image, QPoint(10, 24), stroke, 4));
  EXPECT_TRUE(pixelNear(image, QPoint(11, 24), control, 4));  // 1 px only
}

// The first column, from the field's left edge, where the typed text is drawn.
int firstInk(const QImage& image, const QRect& field) {
  // The ground is sampled 5 px in, between the border and the text. The scan skips 3 px at the
  // left and 6 px at the top and bottom, so that the field's edges are not taken for ink.
  const QColor ground = image.pixelColor(field.left() + 5, field.center().y());
  for (int x = field.left() + 3; x < field.right(); ++x)
    for (int y = field.top() + 6; y < field.bottom() - 6; ++y)
      if (!pixelNear(image, QPoint(x, y), ground, 40)) return x - field.left();
  // Nothing was drawn; -1 then fails the caller's lower limit of 10.
  return -1;
}

TEST(GlassFieldTest, WithoutASymbolTheTextStartsTenFromTheEdge) {
  FieldStage s;
  s.field->setText("Hello");
  s.field->editor()->setCursorPosition(0);
  // With the focus elsewhere the editor draws no caret, which firstInk would take for the start of
  // the text.
  s.other->setFocus();
  const QImage image = testing::render(s.stage.root());
  // The range of 10 to 12 leaves room for the blank space a font puts before its first letter.
  const int first = firstInk(image, s.field->geometry());
  EXPECT_GE(first, 10);
  EXPECT_LE(first, 12);

  // A symbol takes room at the left, so the editor has to start more than 13 px further in than
  // without one.
  FieldStage withSymbol(GlassField::Kind::plain, "magnifyingglass");
  EXPECT_GT(withSymbol.field->editor()->x(), s.field->editor()->x() + 13);
}

TEST(GlassFieldTest, NamedByItsLabelElseItsPrompt) {
  testing::Stage stage(QSize(200, 40));
  auto* prompted = new GlassField("Search items", "", std::nullopt, GlassField::Kind::plain,
                                  nullptr, {}, &stage.root());
  // Here "Name" is the prompt and "Name of the rule" the label; the label wins when both are
  // given. The field above has no label, so its prompt is used.
  auto* labelled = new GlassField("Name", "", "Name of the rule", {}, &stage.root());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(prompted->editor())->text(QAccessible::Name),
            "Search items");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(labelled->editor())->text(QAccessible::Name),
            "Name of the rule");
}

TEST(GlassFieldTest, MonospacedUsesTheFixedPitchFaceAt13) {
  testing::ensureApplication();
  // No parent and no stage, so the application has to exist before this line: Qt cannot create a
  // widget without one. The null flag and the empty callback are accepted too.
  GlassField field("Key", "", std::nullopt, GlassField::Kind::monospaced, nullptr, {});
  EXPECT_EQ(field.editor()->font().pixelSize(), 13);
  // Some monospaced faces do not flag themselves fixed pitch: what counts is that every
  // character takes the same width.
  const QFontMetrics metrics(field.editor()->font());
  // A wide letter, a digit, a full stop and a middling letter are each measured against the narrow
  // i; a proportional face would differ on at least the W.
  for (const char character : std::string("W0.m"))
    EXPECT_EQ(metrics.horizontalAdvance(QChar(character)), metrics.horizontalAdvance('i'))
        << character;
}

TEST(GlassFieldScreenshotTest, BothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    FieldStage s(GlassField::Kind::plain, "magnifyingglass", match);
    s.focus.set(true);
    ASSERT_TRUE(testing::waitFor([&] { return s.field->editor()->hasFocus(); }));
    s.type("agent");
    const QImage image = testing::render(s.stage.root());
    const bool dark = match == AppearanceMatch::dark;
    testing::savePng(image, dark ? "glass-field-dark" : "glass-field-light");
    // The accent differs between the looks, so it is resolved for the one being drawn.
    const QColor lit = faded(colorOf(Accent::standard().top.resolve(match)), 0.8);
    EXPECT_TRUE(pixelNear(image, QPoint(10, 24), testing::over(lit, s.stage.background()), 4));
  }
}

}  // namespace
}  // namespace crandle::ui
