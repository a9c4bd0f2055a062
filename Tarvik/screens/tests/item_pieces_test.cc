// The item pieces as drawn: the level badge, the item tile and the explanation card, in the
// light and the dark appearance.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <vector>

#include "CrandleUI/card.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/screens/items/card_slot.h"
#include "Tarvik/screens/items/explain.h"
#include "Tarvik/screens/items/item_tile.h"
#include "Tarvik/screens/items/level_badge.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using crandle::ui::Ink;
using crandle::ui::Surface;
using crandle::ui::Tone;
using crandle::ui::testing::colorOf;
using crandle::ui::testing::over;
using crandle::ui::testing::pixelNear;

// Places the item pieces on a Stage, renders it to an image and compares chosen pixels with
// colours worked out from the same tokens the pieces use. Each look pairs an appearance with the
// background it is drawn on, and the helpers below turn a token into the colour expected there.
// Geometry is read and images are rendered after the stage is shown, since layouts settle then.
// The slot test looks at the window's focus chain instead of pixels.
struct Look {
  AppearanceMatch appearance;
  Tone background;
  const char* name;
};

// The order matters: tests that run in one appearance take kLooks[0] and expect the light one.
const Look kLooks[] = {{AppearanceMatch::light, Tone{0xFFFFFF, 1}, "light"},
                       {AppearanceMatch::dark, Tone{0x1E1E22, 1}, "dark"}};

Tone resolved(const crandle::ui::TwoTone& token, const Look& look) {
  return token.resolve(look.appearance);
}

// A token can be translucent, so what reaches the image is its mix with the background, not the
// token's own colour.
QColor onBackground(const crandle::ui::TwoTone& token, const Look& look) {
  return over(colorOf(resolved(token, look)), colorOf(look.background));
}

// Name and level are set here and the program is cleared, so a tile made from this entry has no
// program to draw on.
StartupEntry entryOf(Level level, std::string name) {
  StartupEntry entry{};
  entry.item.program.reset();
  entry.item.label = std::move(name);
  entry.verdict.level = level;
  return entry;
}

// The Tab stops of `window` in their order.
std::vector<QWidget*> tabStops(QWidget& window) {
  std::vector<QWidget*> stops;
  // The focus chain is a ring through the window's widgets, so coming back to `window` ends the
  // walk. Plain containers are in the ring too; the policy test drops them. Hidden or disabled
  // widgets are not filtered out.
  for (QWidget* at = window.nextInFocusChain(); at != &window; at = at->nextInFocusChain())
    if (at->focusPolicy() & Qt::TabFocus) stops.push_back(at);
  return stops;
}

// Cards made anew stand in the Tab order where their slot stands, not at its end.
TEST(CardSlotTest, ACardTakesTheSlotsPlaceInTheTabOrder) {
  crandle::ui::testing::Stage stage(QSize(400, 80));
  auto* row = new QHBoxLayout(&stage.root());
  auto* before = new crandle::ui::PillButton("Before", false, false);
  auto* slot = new CardSlot;
  auto* after = new crandle::ui::PillButton("After", false, false);
  for (QWidget* piece :
       {static_cast<QWidget*>(before), static_cast<QWidget*>(slot), static_cast<QWidget*>(after)})
    row->addWidget(piece);
  stage.show();
  // The card is made without a parent, so its buttons start in a focus chain of their own. Qt adds
  // a reparented widget's chain at the end of its new window's, which would put them after `after`
  // unless the slot moves them.
  auto* card = new QWidget;
  auto* first = new crandle::ui::PillButton("First", false, false, card);
  auto* second = new crandle::ui::PillButton("Second", false, false, card);
  slot->replace(card);
  EXPECT_EQ(tabStops(stage.root()), (std::vector<QWidget*>{before, first, second, after}));
  // This time the card is itself a Tab stop, not a container of stops.
  auto* again = new crandle::ui::PillButton("Again", false, false);
  slot->replace(again);
  // processEvents leaves deferred deletes alone at this level, so they are sent by hand; until the
  // old card is deleted its buttons could still be in the chain.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the old card goes
  EXPECT_EQ(tabStops(stage.root()), (std::vector<QWidget*>{before, again, after}));
}

TEST(LevelBadgeTest, AKnownChangedChipIsRedTintedWithThreeFullBars) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    crandle::ui::testing::Stage stage(QSize(200, 40), look.appearance, look.background);
    auto* badge = new LevelBadge(Level::known, true, &stage.root());
    badge->move(10, 9);
    stage.show();
    EXPECT_EQ(badge->accessibleName(), "Known, Changed");
    EXPECT_EQ(badge->toolTip(), "A rule for known Mac malware matches this file.");
    EXPECT_EQ(badge->accessibleDescription(), badge->toolTip());
    EXPECT_EQ(badge->height(), 22);
    const QImage image = crandle::ui::testing::render(stage.root());
    crandle::ui::testing::savePng(image, QString("level-badge-known-changed-") + look.name);

    const QColor fill = onBackground(withOpacity(Ink::danger(), 0.12), look);
    EXPECT_TRUE(pixelNear(image, QPoint(10 + badge->width() - 5, 9 + 11), fill));
    // The bars lie on the chip, so their ink is mixed over the chip's fill, not over the stage's
    // background.
    const QColor ink = over(colorOf(resolved(Ink::danger(), look)), fill);
    // Bars 5, 8 and 11 high from one baseline at 16.5, 3 wide, 2 apart, from 9 in.
    for (int bar = 0; bar < 3; ++bar) {
      const int x = 10 + 9 + bar * 5 + 1;
      // The tops fall on half pixels: 16.5 - 5 = 11.5 is cut to 11, giving row 20, and the next
      // bars give rows 17 and 14. That row is half covered, so the probes take the full row below
      // it and the clear row above it. Row 9 + 15 is the last full one over the baseline.
      const int top = 9 + static_cast<int>(16.5 - (3 * bar + 5));
      EXPECT_TRUE(pixelNear(image, QPoint(x, top + 1), ink, 4)) << bar;
      EXPECT_TRUE(pixelNear(image, QPoint(x, 9 + 15), ink, 4)) << bar;
      EXPECT_TRUE(pixelNear(image, QPoint(x, top - 1), fill, 4)) << bar;
    }
  }
}

TEST(LevelBadgeTest, AnUnusualChipFillsTwoBarsInThePrimaryInk) {
  const Look& look = kLooks[0];
  crandle::ui::testing::Stage stage(QSize(200, 40), look.appearance, look.background);
  auto* badge = new LevelBadge(Level::unusual, false, &stage.root());
  badge->move(10, 9);
  stage.show();
  const QImage image = crandle::ui::testing::render(stage.root());
  crandle::ui::testing::savePng(image, "level-badge-unusual");
  const QColor fill = onBackground(Surface::control(), look);
  const QColor empty = over(colorOf(resolved(BadgeLook::emptyBar(), look)), fill);
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 9 + 1, 9 + 15),
                        over(colorOf(resolved(Ink::primary(), look)), fill), 4));
  // The third bar starts 9 + 2 * 5 = 19 in, so x = 30 is its middle column; an unfilled bar is
  // still drawn, in a fainter ink.
  EXPECT_TRUE(pixelNear(image, QPoint(10 + 19 + 1, 9 + 15), empty, 4));
}

TEST(LevelBadgeTest, NormalIsPlainTextThatNeverTruncates) {
  const Look& look = kLooks[0];
  crandle::ui::testing::Stage stage(QSize(140, 40), look.appearance, look.background);
  auto* row = new QWidget(&stage.root());
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // A long name beside it gives way; the badge keeps its whole width.
  auto* name =
      new crandle::ui::PlainText(QString(40, 'x'), crandle::ui::Fonts::body13, Ink::primary(), 1);
  layout->addWidget(name, 1);
  // The badge is told the item changed, yet a normal level does not say so in its name.
  auto* badge = new LevelBadge(Level::normal, true, row);
  layout->addWidget(badge);
  // The row stays at the stage's origin, so the badge's geometry inside it can serve as image
  // coordinates below.
  row->resize(120, 20);
  stage.show();
  EXPECT_EQ(badge->accessibleName(), "Looks normal");
  EXPECT_EQ(badge->width(), badge->sizeHint().width());
  EXPECT_LT(badge->height(), 22);
  const QImage image = crandle::ui::testing::render(stage.root());
  crandle::ui::testing::savePng(image, "level-badge-normal");
  EXPECT_LT(name->width(), name->sizeHint().width());
  // No chip: the corner of the text's box is the background.
  EXPECT_TRUE(pixelNear(image, badge->geometry().topLeft(), colorOf(look.background)));

  // A live badge turns from plain text into a chip. The size hint is read, as the layout gives the
  // new height only when it runs again.
  badge->setLevel(Level::yours, false);
  EXPECT_EQ(badge->accessibleName(), QString::fromStdString(Words::level(Level::yours)));
  EXPECT_EQ(badge->sizeHint().height(), 22);
}

TEST(ItemTileTest, TheRoundedSquareAndItsCentre) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    crandle::ui::testing::Stage stage(QSize(200, 60), look.appearance, look.background);
    auto* known = new ItemTile(entryOf(Level::known, "zoom helper"), 40, &stage.root());
    auto* initial = new ItemTile(entryOf(Level::normal, "zoom helper"), 40, &stage.root());
    auto* blank = new ItemTile(entryOf(Level::unusual, ""), 40, &stage.root());
    auto* suspicious = new ItemTile(entryOf(Level::suspicious, "zoom"), 40, &stage.root());
    known->move(10, 10);
    initial->move(60, 10);
    blank->move(110, 10);
    suspicious->move(150, 10);
    stage.show();
    EXPECT_EQ(known->size(), QSize(40, 40));
    EXPECT_EQ(initial->look().initial, "Z");
    const QImage image = crandle::ui::testing::render(stage.root());
    crandle::ui::testing::savePng(image, QString("item-tiles-") + look.name);

    const QColor fill = onBackground(Surface::control(), look);
    // The corner of radius 10.8 leaves the background at the very corner, the fill inside it.
    EXPECT_TRUE(pixelNear(image, QPoint(10, 10), colorOf(look.background)));
    // Six pixels in, the pixel's centre is about 6.1 from the arc's centre (4.3 each way), well
    // within 10.8; at the very corner it is about 14.6 away, outside the arc.
    EXPECT_TRUE(pixelNear(image, QPoint(10 + 6, 10 + 6), fill));
    // An empty name leaves the centre as the fill.
    for (int y = 20; y < 40; ++y)
      for (int x = 120; x < 140; ++x) ASSERT_TRUE(pixelNear(image, QPoint(x, y), fill)) << x;
    // The octagon's stroke in danger ink: its top edge lies 8 % into the 18-pixel glyph box.
    const QColor danger = over(colorOf(resolved(Ink::danger(), look)), fill);
    bool octagonInk = false;
    // The glyph box starts (40 - 18) / 2 = 11 into the tile, at y = 21, and 8 % of 18 adds 1.44,
    // so the edge lies near 22.4. The wide tolerance accepts a stroke blended by antialiasing.
    for (int y = 20; y < 24; ++y) octagonInk |= bool(pixelNear(image, QPoint(30, y), danger, 40));
    EXPECT_TRUE(octagonInk);
    // The initial draws in secondary ink somewhere in its centre.
    bool letterInk = false;
    for (int y = 22; y < 38; ++y)
      for (int x = 72; x < 88; ++x) letterInk |= image.pixelColor(x, y) != fill;
    EXPECT_TRUE(letterInk);
  }
}

TEST(ExplainTest, TitleOverAWrappedLineOnACardOfRadius14) {
  crandle::ui::testing::Stage stage(QSize(220, 200));
  auto* card = new Explain("What it is",
                           "A helper that starts with your session and keeps a window ready "
                           "for the next call.",
                           &stage.root());
  card->setGeometry(10, 10, 200, 160);
  stage.show();
  EXPECT_EQ(card->card().radius(), 14);
  EXPECT_EQ(card->title().text(), "What it is");
  EXPECT_EQ(card->title().geometry().topLeft(), QPoint(16, 16));
  EXPECT_GT(card->line().lines(card->line().width()).size(), 1);
  // QRect::bottom() is the last row inside the title, so 1 is added before the gap of 4: a title
  // from 16 that is 18 high ends at 33, and the line starts at 38.
  EXPECT_EQ(card->line().geometry().top(), card->title().geometry().bottom() + 1 + 4);
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage.root()), "explain-card");
}

}  // namespace
}  // namespace tarvik::screens
