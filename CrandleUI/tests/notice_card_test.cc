/*
 * Builds notice cards with a width of 360 and checks their badge, layout, buttons, announcement
 * and painting. The outcome and an optional symbol decide the badge, either a drawn check or a
 * symbol; actions and a folder add buttons that run the callbacks handed in. Cards are children of
 * the stage's root and are shown with it, after which sizes can be read, buttons clicked and
 * pixels sampled. Showing a card is also what announces its title, and a hook shared by the whole
 * process catches that for the tests.
 */
#include "CrandleUI/notice_card.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>

#include "CrandleUI/announce.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/motion_pieces.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// Records what is announced, and stops recording when it goes.
class Heard {
 public:
  Heard() {
    // The hook keeps a bare pointer to this object, so a Heard must not be copied or moved, and a
    // second one alive at the same time would take the hook over.
    Announce::heard() = [this](const QString& text) { said.push_back(text); };
  }
  // Without this a later announcement would write into a destroyed list.
  ~Heard() { Announce::heard() = nullptr; }
  QStringList said;
};

NoticeCard* noticeOn(QWidget* parent, NoticeOutcome outcome,
                     std::optional<std::string> symbol = std::nullopt,
                     std::vector<NoticeCard::Action> actions = {},
                     std::optional<NoticeCard::Folder> folder = std::nullopt,
                     const QString& title = "Saved 3 files") {
  auto* card = new NoticeCard(outcome, std::move(symbol), title, "Report.pdf, Notes.txt",
                              "In Downloads", std::move(folder), std::move(actions), 360, parent);
  // No layout places the card, so it gets its position and hint size here. Every card starts at
  // the same spot and lies over the ones before it unless the test moves it.
  card->move(20, 20);
  card->resize(card->sizeHint());
  return card;
}

TEST(NoticeCardTest, TheOutcomeChoosesTheBadge) {
  testing::Stage stage(QSize(400, 200));
  NoticeCard* check = noticeOn(&stage.root(), NoticeOutcome::done);
  EXPECT_NE(check->check(), nullptr);
  // A symbol replaces the drawn check only for a done notice; failed and locked below keep their
  // own symbol and ignore "key.fill".
  NoticeCard* symbol = noticeOn(&stage.root(), NoticeOutcome::done, "key.fill");
  EXPECT_EQ(symbol->check(), nullptr);
  EXPECT_EQ(symbol->badge().symbol, "key.fill");
  for (auto [outcome, name] : {std::pair{NoticeOutcome::failed, "exclamationmark.triangle.fill"},
                               std::pair{NoticeOutcome::locked, "lock.fill"}}) {
    NoticeCard* card = noticeOn(&stage.root(), outcome, "key.fill");
    EXPECT_EQ(card->check(), nullptr);
    EXPECT_EQ(card->badge().symbol, name);
    EXPECT_FALSE(card->badge().onAccent);
  }
}

TEST(NoticeCardTest, TheWhiteRimIsDrawnOverTheDrawnCheckToo) {
  testing::Stage stage(QSize(400, 200), AppearanceMatch::dark, Tone{0x101010u, 1});
  UiEnv::setReduceMotionOverride(&stage.root(), true);
  NoticeCard* card = noticeOn(&stage.root(), NoticeOutcome::done);
  stage.show();
  stage.clock().advance(2);
  ASSERT_TRUE(card->check()->isDrawn());
  const QImage image = testing::render(stage.root());
  testing::savePng(image, "notice-card-check-rim");
  // Down the disc's middle: its top row wears the rim, lighter than the disc just below it.
  const QRect disc =
      QRect(card->check()->mapTo(&stage.root(), QPoint(0, 0)), card->check()->size());
  const QColor rim = image.pixelColor(disc.center().x(), disc.top());
  const QColor inside = image.pixelColor(disc.center().x(), disc.top() + 3);
  // Qt's lightness runs from 0 to 255; the margin of 8 keeps a top row in the disc's own colour
  // from passing as a rim.
  EXPECT_GT(rim.lightness(), inside.lightness() + 8)
      << rim.name().toStdString() << " over " << inside.name().toStdString();
}

TEST(NoticeCardTest, TheWidthIsExactlyTheWidthWhateverTheTexts) {
  testing::Stage stage(QSize(400, 400));
  QString longTitle;
  // 40 times 13 characters make 520, far more than two lines of the card can hold.
  for (int i = 0; i < 40; ++i) longTitle += "a long title ";
  NoticeCard* card =
      noticeOn(&stage.root(), NoticeOutcome::done, std::nullopt, {}, std::nullopt, longTitle);
  stage.show();
  EXPECT_EQ(card->width(), 360);
  EXPECT_EQ(card->sizeHint().width(), 360);
  // Asked at the width the text really has after layout, so the wrapping is the one on show.
  const QStringList lines = card->titleText()->lines(card->titleText()->width());
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.back().endsWith(QChar(0x2026)));
}

TEST(NoticeCardTest, OnlyTwoActionsAreShownAndNoneLeaveNoRow) {
  testing::Stage stage(QSize(400, 400));
  std::vector<int> runs(3, 0);
  NoticeCard* card = noticeOn(&stage.root(), NoticeOutcome::done, std::nullopt,
                              {{"Open", true, [&] { ++runs[0]; }},
                               {"Copy", false, [&] { ++runs[1]; }},
                               {"Share", false, [&] { ++runs[2]; }}});
  NoticeCard* bare = noticeOn(&stage.root(), NoticeOutcome::done);
  stage.show();
  ASSERT_EQ(card->actionButtons().size(), 2u);
  EXPECT_EQ(card->actionButtons()[0]->text(), "Open");
  EXPECT_TRUE(card->actionButtons()[0]->prominent());
  EXPECT_EQ(card->actionButtons()[1]->text(), "Copy");
  // At the trailing end, in order.
  EXPECT_EQ(card->actionButtons()[1]->geometry().right(), card->width() - 16 - 1);
  // The right edge just checked is 360 - 16 - 1 = 343: a margin of 16, and one less because
  // QRect::right() names the last pixel inside.
  EXPECT_LT(card->actionButtons()[0]->x(), card->actionButtons()[1]->x());
  // QTest sends the click to the button itself, so the bare card lying at the same spot is not in
  // the way.
  QTest::mouseClick(card->actionButtons()[1], Qt::LeftButton, {},
                    card->actionButtons()[1]->rect().center());
  EXPECT_EQ(runs, (std::vector<int>{0, 1, 0}));
  EXPECT_TRUE(bare->actionButtons().empty());
  // The row of buttons adds its height and a gap of 12; without actions the gap goes too.
  EXPECT_EQ(card->height(), bare->height() + 12 + card->actionButtons()[0]->sizeHint().height());
}

TEST(NoticeCardTest, TheFolderButtonShowsTheFolder) {
  testing::Stage stage(QSize(400, 200));
  int opens = 0;
  NoticeCard* card = noticeOn(&stage.root(), NoticeOutcome::done, std::nullopt, {},
                              NoticeCard::Folder{"Downloads", [&] { ++opens; }});
  stage.show();
  ASSERT_NE(card->folderButton(), nullptr);
  EXPECT_EQ(card->folderButton()->accessibleName(), "Show Downloads in Finder");
  EXPECT_EQ(card->folderButton()->toolTip(), "Show Downloads in Finder");
  QTest::mouseClick(card->folderButton(), Qt::LeftButton, {},
                    card->folderButton()->rect().center());
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(noticeOn(&stage.root(), NoticeOutcome::done)->folderButton(), nullptr);
}

TEST(NoticeCardTest, ItAnnouncesItsTitleOncePerAppearanceUnlessOffscreen) {
  // Declared before the stages so that it outlives them and their cards.
  Heard heard;
  testing::Stage stage(QSize(400, 200));
  NoticeCard* card = noticeOn(&stage.root(), NoticeOutcome::done);
  stage.show();
  EXPECT_EQ(heard.said, QStringList{"Saved 3 files"});
  card->update();
  // update() only asks for a paint; running events delivers it, and a repaint is no new
  // appearance.
  QApplication::processEvents();
  EXPECT_EQ(heard.said.size(), 1);
  card->hide();
  card->show();
  EXPECT_EQ(heard.said.size(), 2);

  // The recorder is the same, so a title announced here would bring the count to 3.
  testing::Stage quiet(QSize(400, 200));
  UiEnv::setOffscreen(&quiet.root(), true);
  noticeOn(&quiet.root(), NoticeOutcome::done);
  quiet.show();
  EXPECT_EQ(heard.said.size(), 2);
}

TEST(NoticeCardScreenshotTest, CornersShowWhatLiesBehindInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(400, 420), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    UiEnv::setOffscreen(&stage.root(), true);
    NoticeCard* done = noticeOn(&stage.root(), NoticeOutcome::done, std::nullopt,
                                {{"Open", true, [] {}}, {"Copy", false, [] {}}},
                                NoticeCard::Folder{"Downloads", [] {}});
    NoticeCard* symbol = noticeOn(&stage.root(), NoticeOutcome::done, "key.fill");
    // The 30 below each card leaves room to sample its shadow without hitting the next card.
    symbol->move(20, done->geometry().bottom() + 30);
    NoticeCard* failed = noticeOn(&stage.root(), NoticeOutcome::failed);
    failed->move(20, symbol->geometry().bottom() + 30);
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "notice-card-dark" : "notice-card-light");

    const QColor background = stage.background();
    const QRect box = done->geometry();
    EXPECT_TRUE(pixelNear(image, box.topLeft(), background));
    EXPECT_TRUE(pixelNear(image, box.topRight(), background));
    // Offscreen the gradient is opaque: near the bottom edge, away from the glow, it is the
    // window's bottom colour whatever lies behind.
    const QColor bottom = colorOf(Surface::windowBottom().resolve(match));
    EXPECT_TRUE(pixelNear(image, QPoint(box.right() - 30, box.bottom() - 3), bottom, 6));
    // The shadow falls below the card.
    if (!dark) {
      const QColor under = image.pixelColor(box.center().x(), box.bottom() + 6);
      EXPECT_LT(under.lightness(), background.lightness());
    }

    // The symbol's badge: the accent gradient; the failed one: the control surface.
    const QRectF disc = symbol->badgeRect().translated(symbol->pos());
    const QColor accentTop = colorOf(Accent::standard().top.resolve(match));
    // The sample sits near the disc's left side and 8 above its middle, away from the symbol. The
    // tolerance of 40 allows for the gradient having moved on from its top colour there.
    EXPECT_TRUE(
        pixelNear(image, QPoint(int(disc.left()) + 4, int(disc.center().y()) - 8), accentTop, 40));
    const QRectF failedDisc = failed->badgeRect().translated(failed->pos());
    EXPECT_FALSE(pixelNear(image,
                           QPoint(int(failedDisc.left()) + 4, int(failedDisc.center().y()) - 8),
                           accentTop, 40));
  }
}

}  // namespace
}  // namespace crandle::ui
