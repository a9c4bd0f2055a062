/*
 * Exercises the line that offers an undo for a short while, with a stage clock advanced by hand in
 * place of real waiting. The tests set a note in a shared binding; the line watches it, shows a
 * card, announces the text and clears the binding after six seconds or on an undo. The fixture
 * records the announcements and, for each undo, whether the note was still held when it ran. Card
 * removal and layout follow the binding through the event loop, so events are processed before
 * those are checked.
 */
#include "CrandleUI/undo_line.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/announce.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/standard_menus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;

// A host with a field and a filler in its layout, the Edit menu built, the announcements heard.
class UndoLineTest : public ::testing::Test {
 protected:
  // Call it once the test's options are settled; the line is attached to the host before the stage
  // is shown. A second call replaces the stage, and the host, field and line of the first go with
  // it.
  void make(bool commandZ, bool reserves, AppearanceMatch look = AppearanceMatch::light) {
    stage =
        std::make_unique<testing::Stage>(QSize(560, 300), look, Surface::windowTop().resolve(look));
    host = new QWidget(&stage->root());
    host->setGeometry(0, 0, 560, 300);
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    field = new QLineEdit(host);
    column->addWidget(field);
    filler = new QWidget(host);
    // The stretch gives the filler all height the field leaves, so its bottom edge shows whether a
    // band is kept free beneath it.
    column->addWidget(filler, 1);
    line = undoLine(host, binding, commandZ, reserves);
    stage->show();
    stage->root().activateWindow();
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == &stage->root(); }));
    // Keeps the focus off the field, which would otherwise take Ctrl+Z for its own typing.
    stage->root().setFocus();
  }
  void SetUp() override {
    testing::ensureApplication();
    menus.reset(StandardMenus::build(
        "Tarvik", [] {}, std::nullopt));
    // The hook is shared by the whole program and this lambda captures the fixture, so TearDown
    // has to clear it before the fixture goes.
    Announce::heard() = [this](const QString& text) { heard << text; };
  }
  void TearDown() override { Announce::heard() = nullptr; }

  void note(const std::string& text = "3 items held") {
    // The undo looks at the binding while it runs: false in the list means the note had been
    // cleared before the undo was called.
    binding->set(UndoNote(text, [this] { undoneWhileHeld.push_back(binding->get().has_value()); }));
  }
  void ctrlZ(QWidget* to) { QTest::keyClick(to, Qt::Key_Z, Qt::ControlModifier); }

  std::unique_ptr<QMenuBar> menus;
  std::unique_ptr<testing::Stage> stage;
  // Held apart from the widgets, so that a test can still read it after the host is destroyed.
  std::shared_ptr<UndoNote::Binding> binding = std::make_shared<UndoNote::Binding>();
  QWidget* host = nullptr;
  QLineEdit* field = nullptr;
  QWidget* filler = nullptr;
  UndoLine* line = nullptr;
  QStringList heard;
  std::vector<bool> undoneWhileHeld;
};

TEST_F(UndoLineTest, ANoteLeftAloneGoesAtSixSecondsOnTheClock) {
  make(false, false);
  note();
  ASSERT_NE(line->card(), nullptr);
  EXPECT_EQ(heard, QStringList{"3 items held"});
  // 5.9 s is just short of the limit; the 0.1 s that follows reaches six exactly.
  stage->clock().advance(5.9);
  EXPECT_TRUE(binding->get());
  stage->clock().advance(0.1);
  EXPECT_FALSE(binding->get());
  QApplication::processEvents();
  EXPECT_EQ(line->card(), nullptr);
  // Running out of time drops the note without undoing anything.
  EXPECT_TRUE(undoneWhileHeld.empty());
}

TEST_F(UndoLineTest, ClearingTheNoteCancelsTheTimerAndASecondNoteHasItsOwnSixSeconds) {
  make(false, false);
  note();
  stage->clock().advance(3);
  binding->set(std::nullopt);
  EXPECT_FALSE(line->timerPending());
  // The clock holds no timer at all, so the cancelled one cannot fire later on another note.
  EXPECT_EQ(stage->clock().pendingTimers(), 0);

  note("first");
  stage->clock().advance(4);
  note("second");
  // Nine seconds after "first" and five after "second": a timer left over from the first note
  // would have cleared the second by now.
  stage->clock().advance(5);
  ASSERT_TRUE(binding->get());
  EXPECT_EQ(binding->get()->text, "second");
  stage->clock().advance(1);
  EXPECT_FALSE(binding->get());
  EXPECT_EQ(heard, (QStringList{"3 items held", "first", "second"}));
}

TEST_F(UndoLineTest, UndoAndCtrlZClearTheNoteBeforeUndoingOncePerPress) {
  make(true, true);
  note();
  QTest::mouseClick(line->card()->undoButton(), Qt::LeftButton, {},
                    line->card()->undoButton()->rect().center());
  EXPECT_EQ(undoneWhileHeld, std::vector<bool>{false});
  // Lets the clicked card go before the next note is set.
  QApplication::processEvents();
  note();
  ctrlZ(&stage->root());
  EXPECT_EQ(undoneWhileHeld, (std::vector<bool>{false, false}));
  ctrlZ(&stage->root());  // nothing left to undo
  // The count stays at two, so a press without a note does not repeat the last undo.
  EXPECT_EQ(undoneWhileHeld.size(), 2u);
}

TEST_F(UndoLineTest, WithoutTakingCtrlZTheKeyDoesNotReachTheNote) {
  make(false, false);
  note();
  ctrlZ(&stage->root());
  EXPECT_TRUE(binding->get());
  EXPECT_TRUE(undoneWhileHeld.empty());
}

TEST_F(UndoLineTest, AFocusedFieldKeepsCtrlZForItsTyping) {
  make(true, true);
  field->setFocus();
  ASSERT_TRUE(testing::waitFor([&] { return field->hasFocus(); }));
  QTest::keyClicks(field, "abc");
  note();
  ctrlZ(field);
  // The field undid its typing, which shows that the key was used there and not merely lost.
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(binding->get());
  EXPECT_TRUE(undoneWhileHeld.empty());
}

TEST_F(UndoLineTest, ReservingKeepsA60PixelBandWithAndWithoutANote) {
  make(false, true);
  // QRect's bottom is the last pixel inside, so one is added to get the edge: 300 - 60 = 240.
  EXPECT_EQ(filler->geometry().bottom() + 1, 300 - UndoLine::kBand);
  note();
  QApplication::processEvents();
  EXPECT_EQ(filler->geometry().bottom() + 1, 300 - UndoLine::kBand);
  const QRect card(line->card()->mapTo(host, QPoint(0, 0)), line->card()->size());
  EXPECT_GE(card.top(), 300 - UndoLine::kBand);
  binding->set(std::nullopt);
  QApplication::processEvents();
  EXPECT_EQ(filler->geometry().bottom() + 1, 300 - UndoLine::kBand);
}

TEST_F(UndoLineTest, WithoutReservingTheCardFloats16PixelsAboveTheBottomAndAtMost420Wide) {
  make(false, false);
  // Far too long for one line, so the card has to reach its greatest width and the text its limit
  // of two lines.
  note(std::string(400, 'w') + " held");
  QApplication::processEvents();
  EXPECT_EQ(filler->geometry().bottom() + 1, 300);
  const QRect card(line->card()->mapTo(host, QPoint(0, 0)), line->card()->size());
  EXPECT_EQ(card.bottom() + 1, 300 - 16);
  EXPECT_EQ(card.width(), UndoCard::kMaximumWidth);
  // A card of 420 px centred in 560 spans 70 to 489, and QRect rounds the middle of that, 279.5,
  // down.
  EXPECT_EQ(card.center().x(), 279);
  PlainText* text = line->card()->textLine();
  EXPECT_EQ(text->lines(text->width()).size(), 2);
}

TEST_F(UndoLineTest, OffscreenNothingIsAnnouncedButTheNoteStillGoes) {
  make(false, false);
  UiEnv::setOffscreen(&stage->root(), true);
  note();
  EXPECT_TRUE(heard.isEmpty());
  // The silence concerns the announcement alone; the six seconds run as usual.
  stage->clock().advance(6);
  EXPECT_FALSE(binding->get());
}

TEST_F(UndoLineTest, AHostDestroyedWithTheTimerPendingClearsNothing) {
  make(true, false);
  note();
  delete host;
  stage->clock().advance(10);
  // The timer went with the host, so the note stays as it was; no watcher is left that could be
  // called after its line is gone.
  EXPECT_TRUE(binding->get());
  EXPECT_EQ(binding->watchers(), 0u);
}

TEST_F(UndoLineTest, ScreenReadersMeetTheTextAndUndoButNotTheArrow) {
  make(false, false);
  note();
  QCoreApplication::processEvents();
  UndoCard* card = line->card();
  ASSERT_NE(card, nullptr);
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(card);
  int shown = 0;
  for (int i = 0; i < access->childCount(); ++i) {
    QAccessibleInterface* child = access->child(i);
    if (child->object() == card->textLine() || child->object() == card->undoButton()) {
      ++shown;
      continue;
    }
    // Whatever else the card holds, the arrow included, must have no role, be marked invisible and
    // hide no children of its own.
    EXPECT_EQ(child->role(), QAccessible::NoRole);
    EXPECT_TRUE(child->state().invisible);
    EXPECT_EQ(child->childCount(), 0);
  }
  // Both parts must have been met; a card with no accessible children would otherwise pass the
  // loop.
  EXPECT_EQ(shown, 2);
}

TEST_F(UndoLineTest, ACardSetOrClearedUnderAnAnimationFades) {
  make(false, false);
  binding->set(UndoNote("3 items held", [] {}), Motion::quick);
  QApplication::processEvents();
  ASSERT_NE(host->findChild<FadePicture*>(), nullptr);
  // While the card fades in, a picture stands in for it and the line itself stays hidden.
  EXPECT_FALSE(line->isVisible());
  stage->clock().advance(Motion::quick.duration());
  // processEvents leaves deferred deletions alone, so they are sent by hand; without this the
  // finished picture would still be found.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(host->findChild<FadePicture*>(), nullptr);
  binding->set(std::nullopt, Motion::quick);
  QApplication::processEvents();
  // On the way out the card goes at once, and the picture alone does the fading.
  EXPECT_EQ(line->card(), nullptr);
  ASSERT_NE(host->findChild<FadePicture*>(), nullptr);
  stage->clock().advance(Motion::quick.duration());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(host->findChild<FadePicture*>(), nullptr);
}

TEST_F(UndoLineTest, Screenshot) {
  for (AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    make(true, false, look);
    // Set before the note, so that the picture is taken without an announcement.
    UiEnv::setOffscreen(&stage->root(), true);
    note("3 startup items held");
    QApplication::processEvents();
    const QImage image = testing::render(stage->root());
    testing::savePng(image, look == AppearanceMatch::dark ? "undo-line-dark" : "undo-line-light");
    const QRect card(line->card()->mapTo(&stage->root(), QPoint(0, 0)), line->card()->size());
    // Inside the border and past the corner's curve: the window's top and bottom tones.
    EXPECT_TRUE(testing::pixelNear(image, QPoint(card.center().x(), card.top() + 1),
                                   colorOf(Surface::windowTop().resolve(look)), 3));
    EXPECT_TRUE(testing::pixelNear(image, QPoint(card.center().x(), card.bottom() - 1),
                                   colorOf(Surface::windowBottom().resolve(look)), 3));
  }
}

}  // namespace
}  // namespace crandle::ui
