/*
 * Drives a ShortcutField with synthetic clicks, keys and accessibility actions, then checks what
 * it shows, reports and draws. A click starts recording and puts a hold on the HotKeys object the
 * fields share; a combination, a clear, a cancel or an interruption ends the recording and lets
 * the hold go. The fixture collects the changes the fields report, the hold transitions and the
 * beeps. Reported changes are only collected, so a test that wants the field to show a new value
 * passes it to setShortcut itself.
 */
#include "CrandleUI/shortcut_field.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <cstdlib>

#include "CrandleKit/text/copy.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "testing/scoped_env.h"

namespace crandle::ui {
namespace {

using Modifiers = Shortcut::Modifiers;
using testing::colorOf;
using testing::pixelNear;

// Accepts each registration without touching a desktop, so the fixture's hot keys register with no
// real shortcut service behind them.
class NoDesktop final : public HotKeyBackend {
 public:
  bool add(const HotKeyId&, const std::string&, const Shortcut&) override { return true; }
  void remove(const HotKeyId&) override {}
};

class ShortcutFieldTest : public ::testing::Test {
 protected:
  ShortcutFieldTest() : keys_(std::make_unique<NoDesktop>()), stage_(QSize(300, 80)) {
    UiEnv::setReduceMotionOverride(&stage_.root(), false);
    keys_.setOnHeldChanged([this](bool held) { heldChanges_.push_back(held); });
    keys_.set({{"scan", {1, Modifiers::command}}}, {});
    ShortcutField::beep() = [this] { ++beeps_; };
  }
  // The beep hook outlives the fixture and its lambda captures this, so it is replaced before the
  // counter goes away.
  ~ShortcutFieldTest() override {
    ShortcutField::beep() = [] { QApplication::beep(); };
  }

  // The stage's root widget owns the field, so tests do not delete it. A second field needs its
  // own position, such as x 150, to stay clear of the first.
  ShortcutField* field(std::optional<Shortcut> value = std::nullopt, bool clashes = false,
                       QPoint at = {10, 10}) {
    auto* made = new ShortcutField(
        "Scan", value, clashes, false,
        [this](std::optional<Shortcut> change) { changes_.push_back(change); }, &stage_.root(),
        &keys_);
    made->move(at);
    made->show();
    return made;
  }

  // The fields on the stage go first: recording ones release their hold as they go.
  std::vector<bool> heldChanges_;
  // A nullopt entry is a request to clear; no entry at all means the field reported nothing.
  std::vector<std::optional<Shortcut>> changes_;
  int beeps_ = 0;
  // Members are destroyed in reverse order, stage_ before keys_ and keys_ before heldChanges_. A
  // hold released during teardown therefore still finds the HotKeys object and the vector its
  // callback appends to.
  HotKeys keys_;
  testing::Stage stage_;
  // Pins the XKB layout so that key handling does not depend on the machine running the tests.
  const tarvik::testing::ScopedEnv layout_{"XKB_DEFAULT_LAYOUT", "us"};
};

TEST_F(ShortcutFieldTest, AClickRecordsTheNextCombinationAndReleasesTheHold) {
  stage_.show();
  ShortcutField* scan = field();
  QTest::mouseClick(scan, Qt::LeftButton);
  EXPECT_TRUE(scan->isRecording());
  EXPECT_TRUE(keys_.isHeld());
  EXPECT_EQ(scan->labelText(), QString::fromStdString(Copy::Shortcuts::recording()));

  // Qt's Meta is recorded as command and its Control as control. Meta+Shift+K is thus expected as
  // key code 40 with shift and command, shown as ⇧⌘K.
  QTest::keyClick(scan, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
  const Shortcut recorded{40, Modifiers::shift | Modifiers::command};
  EXPECT_EQ(changes_, std::vector<std::optional<Shortcut>>{recorded});
  EXPECT_FALSE(scan->isRecording());
  EXPECT_FALSE(keys_.isHeld());
  scan->setShortcut(recorded);
  EXPECT_EQ(scan->labelText(), "⇧⌘K");

  QTest::mouseClick(scan, Qt::LeftButton);
  QTest::keyClick(scan, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(changes_.back(), (Shortcut{40, Modifiers::control}));
}

TEST_F(ShortcutFieldTest, ABareKeyIsRefusedEscapeCancelsAndDeleteClears) {
  stage_.show();
  ShortcutField* scan = field(Shortcut{40, Modifiers::command});
  QTest::mouseClick(scan, Qt::LeftButton);
  // A key without a modifier beeps and leaves the field recording with a different hint, so the
  // user can try again. Escape then ends the recording without a report, which is why changes_ is
  // still empty.
  QTest::keyClick(scan, Qt::Key_K);
  EXPECT_EQ(beeps_, 1);
  EXPECT_TRUE(scan->isRecording());
  EXPECT_EQ(scan->labelText(), QString::fromStdString(Copy::Shortcuts::needsModifier()));
  QTest::keyClick(scan, Qt::Key_Escape);
  EXPECT_FALSE(scan->isRecording());
  EXPECT_TRUE(changes_.empty());

  // Both keys act without a modifier, unlike the bare K above. Each round reports one nullopt,
  // which makes two in the end.
  for (const Qt::Key clear : {Qt::Key_Backspace, Qt::Key_Delete}) {
    QTest::mouseClick(scan, Qt::LeftButton);
    EXPECT_FALSE(scan->refused());  // reset at each start
    QTest::keyClick(scan, clear);
    EXPECT_FALSE(scan->isRecording());
  }
  EXPECT_EQ(changes_, (std::vector<std::optional<Shortcut>>{std::nullopt, std::nullopt}));
}

TEST_F(ShortcutFieldTest, StartingAnotherFieldStopsTheFirstBeforeHoldingAgain) {
  stage_.show();
  ShortcutField* a = field();
  ShortcutField* b = field(std::nullopt, false, {150, 10});
  QTest::mouseClick(a, Qt::LeftButton);
  // No key ends the first recording here; the click on the second field has to. The expected trace
  // is true for the first hold, false for its release, true for the second hold.
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_FALSE(a->isRecording());
  EXPECT_TRUE(b->isRecording());
  // A's hold went (the hot keys registered once) before B's came.
  EXPECT_EQ(heldChanges_, (std::vector<bool>{true, false, true}));
}

TEST_F(ShortcutFieldTest, LeavingTheApplicationOrTheScreenStopsRecording) {
  stage_.show();
  ShortcutField* scan = field();
  QTest::mouseClick(scan, Qt::LeftButton);
  // Emitting the signal by hand imitates the application going to the background, which a test
  // cannot rely on the window system to do.
  Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_FALSE(scan->isRecording());
  EXPECT_FALSE(keys_.isHeld());

  QTest::mouseClick(scan, Qt::LeftButton);
  // A hidden field gets no more key presses, so a hold left in place would have no key to end it.
  scan->hide();
  EXPECT_FALSE(scan->isRecording());
  EXPECT_FALSE(keys_.isHeld());
}

TEST_F(ShortcutFieldTest, AClickElsewhereStopsAndStillReachesItsTarget) {
  stage_.show();
  ShortcutField* scan = field();
  // A plain QWidget has no focus policy by default, so the click does not move focus to it. The
  // recording has to end because of the click itself, which is delivered to this widget and not to
  // the field.
  auto* other = new QWidget(&stage_.root());
  other->setGeometry(150, 10, 100, 40);
  other->show();
  QTest::mouseClick(scan, Qt::LeftButton);
  QTest::mouseClick(other, Qt::LeftButton);
  EXPECT_FALSE(scan->isRecording());
}

TEST_F(ShortcutFieldTest, TheClearButtonShowsOnlyOnHoverOverAValueWhileIdle) {
  stage_.show();
  ShortcutField* set = field(Shortcut{40, Modifiers::command});
  ShortcutField* empty = field(std::nullopt, false, {150, 10});
  // Sends the enter event straight to the widget, so hovering needs no real pointer and two fields
  // can count as hovered at once.
  const auto hover = [](QWidget* widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(widget, &enter);
  };
  EXPECT_FALSE(set->clearButton()->isVisible());
  hover(set);
  hover(empty);
  EXPECT_TRUE(set->clearButton()->isVisible());
  EXPECT_FALSE(empty->clearButton()->isVisible());
  set->clearButton()->click();
  EXPECT_EQ(changes_, std::vector<std::optional<Shortcut>>{std::nullopt});
  // No leave event was sent and the nullopt was not handed back through setShortcut, so it is the
  // recording started by this press that has to hide the button.
  QTest::mouseClick(set, Qt::LeftButton, {}, QPoint(20, 13));
  EXPECT_FALSE(set->clearButton()->isVisible());
}

// Assistive tools see one button: the title, the text it shows, the help, a press that toggles
// recording and "Clear shortcut" only while a value is set and the field is idle.
TEST_F(ShortcutFieldTest, AccessibilityReadsTheFieldAndOffersClearingOnlyForAnIdleValue) {
  stage_.show();
  const QString press = QAccessibleActionInterface::pressAction();
  const QString clear = "Clear shortcut";
  ShortcutField* empty = field();
  QAccessibleInterface* emptyAccess = QAccessible::queryAccessibleInterface(empty);
  ASSERT_NE(emptyAccess, nullptr);
  EXPECT_EQ(emptyAccess->role(), QAccessible::Button);
  // The clear button is not exposed as a child; clearing is offered as an action of the field
  // instead.
  EXPECT_EQ(emptyAccess->childCount(), 0);
  EXPECT_EQ(emptyAccess->text(QAccessible::Name), "Scan");
  EXPECT_EQ(emptyAccess->text(QAccessible::Value), "Not set");
  EXPECT_EQ(emptyAccess->text(QAccessible::Description),
            QString::fromStdString(Copy::Shortcuts::help()));
  ASSERT_NE(emptyAccess->actionInterface(), nullptr);
  EXPECT_EQ(emptyAccess->actionInterface()->actionNames(), QStringList{press});

  ShortcutField* set = field(Shortcut{40, Modifiers::shift | Modifiers::command}, false, {150, 10});
  // The interface is fetched once and asked again after each change, so its action list has to
  // follow the field's current state.
  QAccessibleActionInterface* actions =
      QAccessible::queryAccessibleInterface(set)->actionInterface();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(set)->text(QAccessible::Value), "⇧⌘K");
  EXPECT_EQ(actions->actionNames(), (QStringList{press, clear}));
  actions->doAction(clear);
  EXPECT_EQ(changes_, std::vector<std::optional<Shortcut>>{std::nullopt});

  actions->doAction(press);
  EXPECT_TRUE(set->isRecording());
  EXPECT_TRUE(keys_.isHeld());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(set)->text(QAccessible::Value), "Type the keys");
  EXPECT_EQ(actions->actionNames(), QStringList{press});
  actions->doAction(clear);  // not offered while recording: nothing
  EXPECT_EQ(changes_.size(), 1u);
  actions->doAction(press);
  EXPECT_FALSE(set->isRecording());
  EXPECT_FALSE(keys_.isHeld());
}

TEST_F(ShortcutFieldTest, ShowsRecordingMakesAnIdleFieldAskForTheKeys) {
  // Changes only what the field displays: the label asks for keys, yet no recording starts and no
  // hold is taken.
  UiEnv::setShowsShortcutRecording(&stage_.root(), true);
  ShortcutField* scan = field(Shortcut{40, Modifiers::command});
  EXPECT_EQ(scan->labelText(), "Type the keys");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(scan)->text(QAccessible::Value), "Type the keys");
  EXPECT_FALSE(scan->isRecording());
  EXPECT_FALSE(keys_.isHeld());
}

TEST_F(ShortcutFieldTest, RecordingFillsTheCapsuleInTheAccentAndAClashBordersItInDanger) {
  stage_.show();
  ShortcutField* recording = field();
  field(Shortcut{40, Modifiers::command}, true, {150, 10});
  QTest::mouseClick(recording, Qt::LeftButton);
  // Moves the stage's own clock on instead of waiting, so the picture is taken after the change to
  // the recording look.
  stage_.clock().advance(2);
  const QImage image = testing::render(stage_.root());
  testing::savePng(image, "shortcut-field");
  const QColor white(255, 255, 255);
  // Takes the light variant and scales its alpha, so a token with alpha 1 and opacity 0.16 gives
  // 0.16.
  const auto tone = [](const TwoTone& token, double opacity) {
    return colorOf(Tone{token.light.hex, token.light.alpha * opacity});
  };
  const Accent accent = Accent::standard();
  const QColor fill = testing::over(tone(accent.top, 0.16), white);
  // The field sits at (10, 10), so this samples (16, 23), inside the capsule. The border is
  // sampled at (74, 10) on the top edge, where it is blended over the fill, not over white, and
  // gets a wider tolerance.
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 6, 10 + 13), fill, 3));
  EXPECT_TRUE(
      pixelNear(image, QPoint(10 + 64, 10), testing::over(tone(accent.top, 0.9), fill), 12));

  // The clashing field is idle, so its border lies over the control surface instead of the accent
  // fill.
  const QColor control = testing::over(tone(Surface::control(), 1), white);
  EXPECT_TRUE(
      pixelNear(image, QPoint(150 + 64, 10), testing::over(tone(Ink::danger(), 0.7), control), 12));
}

}  // namespace
}  // namespace crandle::ui
