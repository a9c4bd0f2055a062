/*
 * Puts counted questions into a shared Pending and watches the card that confirmCount attaches to
 * a widget. A question of one runs its action at once; a larger count is held in Pending until it
 * is confirmed or cancelled, and the attached view shows it either in an overlay inside the host
 * or in a window-modal dialog. Many tests run both ways, because keys then go to different
 * windows. Events are processed before the card is looked at where it follows Pending a little
 * later.
 */
#include "CrandleUI/counted_confirm.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "CrandleUI/danger_button.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;

// A window with a host that fills it, a Pending, and the view that joins them. Tests ask through
// it and count confirmed runs in runs. The question's action holds a pointer to this object, so it
// must outlive the question.
struct ConfirmStage {
  explicit ConfirmStage(bool inPlace, AppearanceMatch look = AppearanceMatch::light)
      : stage(QSize(600, 420), look, Surface::windowTop().resolve(look)) {
    host = new QWidget(&stage.root());
    host->setGeometry(0, 0, 600, 420);
    attached = confirmCount(host, pending, inPlace);
  }
  void show() {
    stage.show();
    activate(&stage.root());
  }
  static void activate(QWidget* window) {
    window->activateWindow();
    // A failed ASSERT returns from this helper but not from the test that called it; the test is
    // marked as failed and goes on.
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == window; }));
  }
  // Asks a question of `count` things that counts its runs.
  CountedConfirm ask(std::int64_t count, bool returnConfirms, std::string line = "Gone for good.") {
    // The title is fixed, whatever the count: the count decides whether to ask, not what the card
    // says.
    CountedConfirm question(count, "Delete 3 held items?", std::move(line), "Delete",
                            returnConfirms, [this] { ++runs; });
    question.ask(*pending);
    return question;
  }
  // The window that takes the card's keys.
  QWidget* keyWindow() const {
    // A dialog is a window of its own. In place, the card is part of the host's window, so keys
    // are sent there.
    return attached->dialog() ? static_cast<QWidget*>(attached->dialog()) : host->window();
  }

  testing::Stage stage;
  QWidget* host;
  std::shared_ptr<CountedConfirm::Pending> pending = std::make_shared<CountedConfirm::Pending>();
  ConfirmCount* attached;
  int runs = 0;
};

// The same stage is asked twice: a count of 1 raises runs to 1 with no card, then a count of 2
// leaves runs at 1 and shows one.
TEST(CountedConfirmViewTest, AQuestionOfOneRunsAtOnceAndShowsNothing) {
  for (bool inPlace : {false, true}) {
    ConfirmStage s(inPlace);
    s.show();
    s.ask(1, true);
    EXPECT_EQ(s.runs, 1);
    EXPECT_EQ(s.attached->sheet(), nullptr);
    s.ask(2, true);
    EXPECT_EQ(s.runs, 1);
    ASSERT_NE(s.attached->sheet(), nullptr);
    EXPECT_EQ(inPlace, s.attached->overlay() != nullptr);
    EXPECT_EQ(inPlace, s.attached->dialog() == nullptr);
    if (!inPlace) {
      EXPECT_EQ(s.attached->dialog()->windowModality(), Qt::WindowModal);
      EXPECT_EQ(s.attached->dialog()->parentWidget(), &s.stage.root());
      // Another question takes the place of the one shown.
      QPointer<QDialog> first = s.attached->dialog();
      s.ask(2, true);
      // The QPointer turns null if the old dialog is deleted, so the comparison holds even if the
      // new one is given the same address.
      EXPECT_NE(s.attached->dialog(), first.data());
      // The old dialog may be deleted already or still wait for deletion; either will do as long
      // as it is not on screen.
      EXPECT_TRUE(!first || !first->isVisible());
      EXPECT_TRUE(s.attached->dialog()->isVisible());
    }
  }
}

// A Return held down from before the question came must not confirm it: only a fresh press
// does.
TEST(CountedConfirmViewTest, AnAutoRepeatedReturnNeverConfirms) {
  for (bool inPlace : {false, true}) {
    ConfirmStage s(inPlace);
    s.show();
    s.ask(3, true);
    // In place the stage's window was already made active by show(); the dialog is a second window
    // and needs its own turn.
    if (!inPlace) ConfirmStage::activate(s.keyWindow());
    for (int repeat = 0; repeat < 3; ++repeat) {
      // The second argument tells press from release and the last one marks the event as
      // auto-repeat, which is what a held key sends.
      QTest::simulateEvent(s.keyWindow(), true, Qt::Key_Return, Qt::NoModifier, "\r", true);
      QTest::simulateEvent(s.keyWindow(), false, Qt::Key_Return, Qt::NoModifier, "\r", true);
    }
    EXPECT_EQ(s.runs, 0) << inPlace;
    EXPECT_TRUE(s.pending->get().has_value()) << inPlace;
    // An ordinary click is not marked as a repeat, so the same key now confirms. This also shows
    // that the repeats above did reach a window that listens for Return.
    QTest::keyClick(s.keyWindow(), Qt::Key_Return);
    EXPECT_EQ(s.runs, 1) << inPlace;
  }
}

TEST(CountedConfirmViewTest, EscapeCancelsAndReturnConfirmsOnlyWhenAsked) {
  for (bool inPlace : {false, true}) {
    for (bool returnConfirms : {false, true}) {
      ConfirmStage s(inPlace);
      s.show();
      s.ask(3, returnConfirms);
      if (!inPlace) {
        ConfirmStage::activate(s.keyWindow());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(s.keyWindow())->text(QAccessible::Name),
                  "Delete 3 held items?")
            << "the sheet is read by its question";
      }
      QTest::keyClick(s.keyWindow(), Qt::Key_Return);
      EXPECT_EQ(s.runs, returnConfirms ? 1 : 0) << inPlace;
      // When Return does not confirm, it must not cancel either: the question is still pending and
      // waits for Escape.
      EXPECT_EQ(s.pending->get().has_value(), !returnConfirms) << inPlace;
      // A confirmed question is gone, so there is nothing left for Escape to cancel.
      if (returnConfirms) continue;
      QTest::keyClick(s.keyWindow(), Qt::Key_Escape);
      EXPECT_FALSE(s.pending->get()) << inPlace;
      EXPECT_EQ(s.runs, 0);
      QApplication::processEvents();
      EXPECT_EQ(s.attached->sheet(), nullptr);
    }
  }
}

// Escape has two possible takers here, the card and the window around it. One press must be used
// up by the card, leaving the window open.
TEST(CountedConfirmViewTest, EscapeInAGlassWindowThatClosesOnEscapeCancelsAndTheWindowStays) {
  testing::ensureApplication();
  GlassWindow window(false, true);
  auto pending = std::make_shared<CountedConfirm::Pending>();
  int runs = 0;
  window.show("Settings", QSize(500, 400), std::nullopt, std::nullopt, [&] {
    auto* content = new QLabel("settings");
    // The view is attached while the label has no parent yet, unlike in ConfirmStage, where the
    // host already sits in its window.
    confirmCount(content, pending, true);
    return content;
  });
  ConfirmStage::activate(window.window());
  CountedConfirm(2, "Stop trusting all?", "", "Stop", true, [&] { ++runs; }).ask(*pending);
  QTest::keyClick(window.window(), Qt::Key_Escape);
  EXPECT_FALSE(pending->get());
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(window.isVisible());
}

// Pending must be emptied before the action runs. If it were emptied afterwards, the second
// question asked inside the action would be wiped out with the first.
TEST(CountedConfirmViewTest, ConfirmingClearsFirstSoTheRunMayAskANewQuestion) {
  ConfirmStage s(true);
  s.show();
  std::optional<base::UUID> second;
  CountedConfirm(2, "First?", "", "Delete", false, [&] {
    EXPECT_FALSE(s.pending->get());
    CountedConfirm next(2, "Second?", "", "Delete", false, {});
    // The id is kept to tell the two questions apart at the end. If the action had not run, second
    // would be empty and the comparison would fail.
    second = next.id;
    next.ask(*s.pending);
  }).ask(*s.pending);
  QTest::mouseClick(s.attached->sheet()->confirmButton(), Qt::LeftButton, {},
                    s.attached->sheet()->confirmButton()->rect().center());
  QApplication::processEvents();
  ASSERT_TRUE(s.pending->get());
  EXPECT_EQ(s.pending->get()->id, second);
  ASSERT_NE(s.attached->sheet(), nullptr);
  EXPECT_TRUE(s.attached->sheet()->isVisible());
}

TEST(CountedConfirmViewTest, InPlaceTheScrimTakesClicksAndChangesNothingAndFocusStaysInTheCard) {
  ConfirmStage s(true);
  int hostClicks = 0;
  auto* behind = new PillButton("Behind", false, false, s.host);
  behind->move(10, 10);
  QObject::connect(behind, &QAbstractButton::clicked, [&] { ++hostClicks; });
  s.show();
  s.ask(4, true);
  QApplication::processEvents();
  // The point lies over the button placed at 10, 10. The overlay has to keep the click: the button
  // hears nothing, and the question is neither confirmed nor cancelled.
  QTest::mouseClick(s.attached->overlay(), Qt::LeftButton, {}, QPoint(15, 15));
  EXPECT_EQ(hostClicks, 0);
  EXPECT_TRUE(s.pending->get());
  EXPECT_EQ(s.runs, 0);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(s.attached->overlay())->state().modal);
  ConfirmSheet* sheet = s.attached->sheet();
  for (int tab = 0; tab < 5; ++tab) {
    // The key goes to whichever widget has the focus now, so the loop follows the focus from one
    // control to the next and fails at the first step that leaves the card.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(QApplication::focusWidget())) << tab;
  }
}

TEST(CountedConfirmViewTest, TheCardIs380WideAndALongLineMakesItTaller) {
  ConfirmStage s(true);
  s.show();
  s.ask(2, true, "Short.");
  QApplication::processEvents();
  // The size is copied now, because the next question takes the place of this one.
  const QSize shortSize = s.attached->sheet()->size();
  s.ask(2, true, QString("A long line <b>of</b> words ").repeated(20).toStdString());
  QApplication::processEvents();
  const QSize longSize = s.attached->sheet()->size();
  EXPECT_EQ(shortSize.width(), ConfirmSheet::kWidth);
  EXPECT_EQ(longSize.width(), ConfirmSheet::kWidth);
  EXPECT_GT(longSize.height(), shortSize.height() + 40);
}

TEST(CountedConfirmViewTest, InPlaceTheCardFadesWithTheCallersAnimation) {
  ConfirmStage s(true);
  s.show();
  CountedConfirm question(2, "Delete?", "", "Delete", true, [] {});
  // The question is set directly and not through ask(), so that an animation can be passed along
  // with it.
  s.pending->set(question, Motion::quick);
  QApplication::processEvents();
  auto* picture = s.host->findChild<FadePicture*>();
  ASSERT_NE(picture, nullptr);
  // While the card fades in, a picture is shown in its place, starting at opacity 0, and the real
  // overlay stays hidden until the fade is over.
  EXPECT_FALSE(s.attached->overlay()->isVisible());
  EXPECT_NEAR(picture->opacity(), 0, 1e-9);
  s.stage.clock().advance(Motion::quick.duration());
  // processEvents leaves deferred deletions waiting, so they are delivered by hand before the
  // picture is looked for.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(s.attached->overlay()->isVisible());
  EXPECT_EQ(s.host->findChild<FadePicture*>(), nullptr);
  EXPECT_TRUE(s.attached->sheet()->isAncestorOf(QApplication::focusWidget()));

  s.pending->set(std::nullopt, Motion::quick);
  QApplication::processEvents();
  // On the way out the sheet is gone at once and a picture alone does the fading, this time
  // starting from 1.
  EXPECT_EQ(s.attached->sheet(), nullptr);
  picture = s.host->findChild<FadePicture*>();
  ASSERT_NE(picture, nullptr);
  EXPECT_NEAR(picture->opacity(), 1, 1e-9);
  s.stage.clock().advance(Motion::quick.duration());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(s.host->findChild<FadePicture*>(), nullptr);
}

TEST(CountedConfirmViewTest, AsASheetTheCardFadesWithTheCallersAnimation) {
  ConfirmStage s(false);
  s.show();
  CountedConfirm question(2, "Delete?", "", "Delete", true, [] {});
  s.pending->set(question, Motion::quick);
  QApplication::processEvents();
  // The view lets go of the dialog before its closing fade is over, so the test keeps its own
  // pointer, which turns null when the dialog is deleted.
  QPointer<QDialog> dialog = s.attached->dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NEAR(dialog->windowOpacity(), 0, 0.01);
  s.stage.clock().advance(Motion::quick.duration() / 2);
  EXPECT_GT(dialog->windowOpacity(), 0.05);
  EXPECT_LT(dialog->windowOpacity(), 0.95);
  // Half a duration has passed already, so a whole one more takes the clock well beyond the end of
  // the fade.
  s.stage.clock().advance(Motion::quick.duration());
  EXPECT_NEAR(dialog->windowOpacity(), 1, 0.01);

  s.pending->set(std::nullopt, Motion::quick);
  QApplication::processEvents();
  EXPECT_EQ(s.attached->dialog(), nullptr);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  // The closing dialog is still on screen but disabled, so a late click or key cannot answer a
  // question that is no longer pending.
  EXPECT_FALSE(dialog->isEnabled());
  s.stage.clock().advance(Motion::quick.duration() / 2);
  EXPECT_LT(dialog->windowOpacity(), 0.95);
  s.stage.clock().advance(Motion::quick.duration());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
}

TEST(CountedConfirmViewTest, Screenshot) {
  for (AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const QString name = look == AppearanceMatch::dark ? "dark" : "light";
    ConfirmStage place(true, look);
    UiEnv::setOffscreen(&place.stage.root(), true);
    place.show();
    // Taken without the card, so that the scrim can be checked as black at 0.35 over what the
    // corner showed before.
    const QImage before = testing::render(place.stage.root());
    place.ask(3, true, "They leave the held area and the disk for good.");
    QApplication::processEvents();
    const QImage image = testing::render(place.stage.root());
    testing::savePng(image, "confirm-in-place-" + name);
    const QPoint corner(8, 8);
    EXPECT_TRUE(testing::pixelNear(
        image, corner, testing::over(QColor::fromRgbF(0, 0, 0, 0.35f), before.pixelColor(corner))));

    ConfirmStage sheet(false, look);
    UiEnv::setOffscreen(&sheet.stage.root(), true);
    sheet.show();
    sheet.ask(3, true, "They leave the held area and the disk for good.");
    QApplication::processEvents();
    // The dialog is a separate window from the stage, so the look is set on it too before it is
    // drawn.
    UiEnv::setAppearance(sheet.attached->dialog(), look);
    testing::savePng(testing::render(*sheet.attached->dialog()), "confirm-sheet-" + name);
  }
}

}  // namespace
}  // namespace crandle::ui
