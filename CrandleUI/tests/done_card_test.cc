/*
 * Checks the card that closes a task: its counting number, the list of skipped items with a copy
 * button, the optional way back and the button that leads on. CardStage puts a card in a test
 * window and counts the calls of the two actions, while a recording pasteboard keeps what is
 * copied. Keys go to the window, so a test that sends them first waits until it is active. The
 * count follows the stage's clock, which the tests advance by hand.
 */
#include "CrandleUI/done_card.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/glass_window.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/testing/recording_pasteboard.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

// Turns the number into the card's wording and cuts off a fraction, so 7.9 would read "7 held".
QString held(double n) { return QString::number(static_cast<int>(n)) + " held"; }

// The card's callbacks capture this object, so it has to stay where it was built for as long as
// the card can call them. The card is a child of the stage's root, which deletes it; `card` is
// only a borrowed pointer.
struct CardStage {
  explicit CardStage(int width = 600, AppearanceMatch look = AppearanceMatch::light)
      : stage(QSize(width, 560), look, Surface::windowTop().resolve(look)) {
    column = new QVBoxLayout(&stage.root());
    column->setContentsMargins(0, 0, 0, 0);
  }
  DoneCard* make(std::vector<Skipped> skipped, bool withPutBack, double value = 7) {
    // Left empty unless a way back is wanted: an absent function, not one that does nothing, tells
    // the card there is no offer.
    std::optional<std::function<void()>> putBack;
    if (withPutBack) putBack = [this] { ++putBacks; };
    card = new DoneCard(value, held, "Held items wait in the held area.", std::move(skipped), board,
                        putBack, {"Done", [this] { ++nexts; }}, &stage.root());
    column->addWidget(card, 0, Qt::AlignHCenter | Qt::AlignTop);
    return card;
  }
  void show() {
    stage.show();
    stage.root().activateWindow();
    // Activation is granted by the window system and may come later than the call, so this waits
    // for it.
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == &stage.root(); }));
  }

  testing::Stage stage;
  QVBoxLayout* column;
  DoneCard* card = nullptr;
  std::shared_ptr<RecordingPasteboard> board = std::make_shared<RecordingPasteboard>();
  int putBacks = 0, nexts = 0;
};

TEST(DoneCardTest, ReturnAndEscapeLeadOnAndNeverPutBack) {
  CardStage s;
  s.make({}, true);
  s.show();
  // The key goes to the window's root and not to a button, so the card must answer without holding
  // the focus itself.
  QTest::keyClick(&s.stage.root(), Qt::Key_Return);
  EXPECT_EQ(s.nexts, 1);
  QTest::keyClick(&s.stage.root(), Qt::Key_Escape);
  EXPECT_EQ(s.nexts, 2);
  EXPECT_EQ(s.putBacks, 0);
  QTest::mouseClick(s.card->putBackButton(), Qt::LeftButton);
  EXPECT_EQ(s.putBacks, 1);
}

TEST(DoneCardTest, EscapeLeadsOnInAGlassWindowThatClosesOnEscapeAndTheWindowStays) {
  testing::ensureApplication();
  GlassWindow window(false, true);
  int nexts = 0;
  DoneCard* card = nullptr;
  window.show("Done", QSize(500, 400), std::nullopt, std::nullopt, [&] {
    card = new DoneCard(2, held, "line", {}, std::make_shared<RecordingPasteboard>(), std::nullopt,
                        {"Done", [&] { ++nexts; }});
    return card;
  });
  window.window()->activateWindow();
  ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == window.window(); }));
  QTest::keyClick(window.window(), Qt::Key_Escape);
  // One call and a window still visible together show that the card used up the Escape before the
  // window could close on it.
  EXPECT_EQ(nexts, 1);
  EXPECT_TRUE(window.isVisible());
}

TEST(DoneCardTest, WithoutPutBackTheOfferIsInvisibleSilentAndKeepsItsPlace) {
  CardStage with, without;
  with.make({}, true);
  without.make({}, false);
  with.show();
  without.show();
  EXPECT_TRUE(with.card->wayBack()->isVisible());
  EXPECT_FALSE(without.card->wayBack()->isVisible());
  // Equal heights and an equal button position show that the hidden offer still takes up its room
  // in the layout.
  EXPECT_EQ(with.card->height(), without.card->height());
  EXPECT_EQ(with.card->nextButton()->y(), without.card->nextButton()->y());
  // Nothing of it reaches assistive technologies.
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(without.card->wayBack());
  EXPECT_TRUE(access->state().invisible);
}

TEST(DoneCardTest, TakesTheContainersWidthUpTo440) {
  // 1000 px is more than the limit, so the card stops at 440; 300 px is less, so the card fills
  // it.
  for (auto [container, width] : {std::pair{1000, 440}, std::pair{300, 300}}) {
    CardStage s(container);
    s.make({{"Agent", "in use"}}, true);
    s.show();
    EXPECT_EQ(s.card->width(), width) << container;
  }
}

TEST(DoneCardTest, CopyPutsTheSkippedItemsOnThePasteboardOneALine) {
  CardStage s;
  s.make({{"Helper", "in use by another app"}}, true);
  s.show();
  EXPECT_EQ(s.card->skippedHeader()->shownText(), "SKIPPED: 1");
  // Earlier text on the pasteboard shows that copying replaces what was there.
  s.board->setText("earlier");
  QTest::mouseClick(s.card->copyButton(), Qt::LeftButton, {},
                    s.card->copyButton()->rect().center());
  EXPECT_EQ(s.board->text(), "Helper: in use by another app");

  CardStage two;
  // The 500-letter reason must be copied whole, however much of it the card has room to show. Both
  // items arrive in a single write, joined by a line break with none after the last.
  two.make({{"A", "one"}, {"B", QString(500, 'r').toStdString()}}, true);
  two.show();
  QTest::mouseClick(two.card->copyButton(), Qt::LeftButton, {},
                    two.card->copyButton()->rect().center());
  EXPECT_EQ(two.board->writes(), QStringList{"A: one\nB: " + QString(500, 'r')});

  CardStage none;
  none.make({}, true);
  // With nothing skipped the header and the copy button are not built at all, so callers must
  // expect null.
  EXPECT_EQ(none.card->skippedHeader(), nullptr);
  EXPECT_EQ(none.card->copyButton(), nullptr);
}

TEST(DoneCardTest, TheNumberCountsUpOnTheClockOrAtOnceUnderReduceMotion) {
  for (bool reduce : {false, true}) {
    CardStage s;
    // Set before the card is shown, since showing it is what starts the count.
    UiEnv::setReduceMotionOverride(&s.stage.root(), reduce);
    s.make({}, true, 12);
    EXPECT_EQ(s.card->number()->text(), "0 held");
    s.show();
    // The text holds the final value as soon as the card is shown, even while the digits still
    // roll; isRolling tells the two cases apart.
    EXPECT_EQ(s.card->number()->text(), "12 held");
    EXPECT_EQ(s.card->number()->isRolling(), !reduce);
    // 0.59 and 0.01 s make 0.6 s, the point by which the roll must have ended.
    s.stage.clock().advance(0.59);
    EXPECT_EQ(s.card->number()->isRolling(), !reduce);
    s.stage.clock().advance(0.01);
    EXPECT_FALSE(s.card->number()->isRolling());
    // The card keeps the number it has counted to: a later value of 30 changes neither the text
    // nor shown().
    s.card->setValue(30);
    QApplication::processEvents();
    EXPECT_EQ(s.card->number()->text(), "12 held");
    EXPECT_EQ(s.card->shown(), 12);
  }
}

TEST(DoneCardTest, Screenshot) {
  for (AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    CardStage s(600, look);
    UiEnv::setOffscreen(&s.stage.root(), true);
    // Without motion the number stands still at once, so the picture does not depend on a moment
    // of the roll.
    UiEnv::setReduceMotionOverride(&s.stage.root(), true);
    s.make({{"Lantern Helper", "in use by another app"}, {"Old Agent", "not yours to move"}}, true);
    s.show();
    s.stage.clock().advance(1);
    testing::savePng(testing::render(s.stage.root()),
                     look == AppearanceMatch::dark ? "done-card-dark" : "done-card-light");
  }
}

}  // namespace
}  // namespace crandle::ui
