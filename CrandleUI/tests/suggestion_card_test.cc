/*
 * Checks which parts a SuggestionCard builds from its optional inputs, what they are called, how
 * they answer a press and how the card is painted. Apart from the long-text test, the cards come
 * from cardOn, which fills in what a test leaves out. An absent input leaves its part out and the
 * part's getter returns null. An empty string still counts as given for the busy text and the open
 * title, but not for the detail.
 */
#include "CrandleUI/suggestion_card.h"

#include <gtest/gtest.h>

#include <QTest>

#include "CrandleUI/clipped_text.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/tick_box.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// The defaults let a test name just the inputs it is about. Designated initialisers have to follow
// the order of these fields. The size defaults to 0 and not to absent, so a plain card shows "0
// KB".
struct CardInputs {
  std::optional<std::int64_t> size = 0;
  std::optional<QString> detail = std::nullopt;
  std::optional<QString> busy = std::nullopt;
  std::optional<QString> openTitle = std::nullopt;
  bool chevron = false;
  std::optional<SuggestionCard::Tick> tick = std::nullopt;
};

SuggestionCard* cardOn(testing::Stage& stage, CardInputs in, std::function<void()> open = {}) {
  auto* card =
      new SuggestionCard("Cache", in.size, "Old", in.detail, "checkmark", in.busy, in.openTitle,
                         in.chevron, std::move(in.tick), std::move(open), &stage.root());
  // With 10 px on either side the card fills the 400 px stage. A widget whose height does not
  // depend on its width returns -1 from heightForWidth, and then the size hint decides. Cards on
  // one stage share this spot until a test moves them.
  card->setGeometry(
      10, 10, 380,
      card->heightForWidth(380) > 0 ? card->heightForWidth(380) : card->sizeHint().height());
  return card;
}

TEST(SuggestionCardTest, TheLabelCarriesTheSizeWhenThereIsOne) {
  testing::Stage stage(QSize(400, 200));
  EXPECT_EQ(cardOn(stage, {})->accessibleName(), "Cache, 0 KB. Old");
  // Only an absent size drops out of the name; 0 is a size like another and is read out.
  SuggestionCard* bare = cardOn(stage, {.size = std::nullopt});
  EXPECT_EQ(bare->accessibleName(), "Cache. Old");
  EXPECT_EQ(bare->sizeNumber(), nullptr);
  SuggestionCard* sized = cardOn(stage, {});
  ASSERT_NE(sized->sizeNumber(), nullptr);
  EXPECT_EQ(sized->sizeNumber()->text(), "0 KB");
}

TEST(SuggestionCardTest, TheOpenButtonIsNamedAfterTheItemAndOpensOncePerPress) {
  testing::Stage stage(QSize(400, 200));
  int opens = 0;
  SuggestionCard* card = cardOn(stage, {.openTitle = "Open", .chevron = true}, [&] { ++opens; });
  stage.show();
  ASSERT_NE(card->openButton(), nullptr);
  // The item's name is added for assistive technology only; the visible title stays "Open".
  EXPECT_EQ(card->openButton()->accessibleName(), "Open, Cache");
  EXPECT_EQ(card->openButton()->text(), "Open");
  QTest::mouseClick(card->openButton(), Qt::LeftButton, {}, card->openButton()->rect().center());
  EXPECT_EQ(opens, 1);
  // The chevron makes the button wider than its title alone.
  EXPECT_GT(card->openButton()->sizeHint().width(),
            PillButton("Open", false, false).sizeHint().width());
  // The title decides whether there is a button. A chevron alone makes none, while an empty title
  // still does.
  EXPECT_EQ(cardOn(stage, {.chevron = true})->openButton(), nullptr);
  SuggestionCard* empty = cardOn(stage, {.openTitle = ""});
  ASSERT_NE(empty->openButton(), nullptr);
  EXPECT_EQ(empty->openButton()->text(), "");
}

TEST(SuggestionCardTest, ATickTakesTheSymbolsPlaceAndTogglesOncePerPress) {
  testing::Stage stage(QSize(400, 200));
  int toggles = 0;
  SuggestionCard* card = cardOn(
      stage, {.tick = SuggestionCard::Tick{TickState::on, true, std::nullopt, [&] { ++toggles; }}});
  stage.show();
  ASSERT_NE(card->tickBox(), nullptr);
  // Without a label of its own the tick is named after the card's item. "Remove Cache" below takes
  // the place of that name.
  EXPECT_EQ(card->tickBox()->label(), "Cache");
  EXPECT_EQ(card->tickBox()->state(), TickState::on);
  // The tick stands where the symbol would be, so there is no symbol rectangle to return.
  EXPECT_FALSE(card->symbolRect());
  QTest::mouseClick(card->tickBox(), Qt::LeftButton, {}, card->tickBox()->rect().center());
  QTest::mouseClick(card->tickBox(), Qt::LeftButton, {}, card->tickBox()->rect().center());
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(card->tickBox()->state(), TickState::on);  // the owner hands in the next state

  SuggestionCard* labelled =
      cardOn(stage, {.tick = SuggestionCard::Tick{TickState::off, false, "Remove Cache", [] {}}});
  EXPECT_EQ(labelled->tickBox()->label(), "Remove Cache");
  EXPECT_FALSE(labelled->tickBox()->isEnabled());
  EXPECT_TRUE(cardOn(stage, {})->symbolRect());
}

TEST(SuggestionCardTest, EmptyDetailShowsNoLineButEmptyBusyShowsItsDot) {
  testing::Stage stage(QSize(400, 200));
  SuggestionCard* card = cardOn(stage, {.detail = "", .busy = ""});
  EXPECT_EQ(card->detailLine(), nullptr);
  ASSERT_NE(card->busyLine(), nullptr);
  EXPECT_NE(card->busyDot(), nullptr);
  EXPECT_EQ(card->busyLine()->text(), "");
  // The line is missing only when no busy text was given at all.
  SuggestionCard* plain = cardOn(stage, {});
  EXPECT_EQ(plain->busyLine(), nullptr);
}

TEST(SuggestionCardTest, ALongReasonWrapsAndALongDetailStaysOnOneLine) {
  testing::Stage stage(QSize(400, 300));
  QString longText;
  // This makes 340 characters, far too many for two lines in a card 300 px wide.
  for (int i = 0; i < 20; ++i) longText += "words that go on ";
  auto* card = new SuggestionCard("Cache", 0, longText, longText, "checkmark", std::nullopt,
                                  std::nullopt, false, std::nullopt, {}, &stage.root());
  // The height is asked for the same width that is set, since the number of wrapped lines depends
  // on it.
  card->setGeometry(0, 0, 300, card->heightForWidth(300));
  stage.show();
  EXPECT_GT(card->reasonLabel()->lines(card->reasonLabel()->width()).size(), 2);
  // Joined again, the lines must give back the whole text, so wrapping loses no word. Both sides
  // are simplified because of the spaces at the breaks and at the end of the text.
  EXPECT_EQ(card->reasonLabel()->lines(card->reasonLabel()->width()).join(" ").simplified(),
            longText.simplified());
  const QStringList detail = card->detailLine()->lines(card->detailLine()->width());
  ASSERT_EQ(detail.size(), 1);
  // U+2026 is the ellipsis, which shows that the detail was shortened to fit.
  EXPECT_TRUE(detail.front().endsWith(QChar(0x2026)));
  // The label must be tall enough for its wrapped lines, or the last ones would be cut off.
  EXPECT_GE(card->reasonLabel()->height(),
            card->reasonLabel()->heightForWidth(card->reasonLabel()->width()));
}

TEST(SuggestionCardScreenshotTest, CardFillAndEdgeInBothAppearances) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(400, 260), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    // One card carries all the optional parts and the other none, so the same fill and edge are
    // checked at two heights.
    SuggestionCard* ticked =
        cardOn(stage, {.size = 2'500'000,
                       .detail = "~/Library/Caches/com.example",
                       .busy = "Measuring",
                       .openTitle = "Open",
                       .chevron = true,
                       .tick = SuggestionCard::Tick{TickState::on, true, std::nullopt, [] {}}});
    SuggestionCard* plain = cardOn(stage, {.size = std::nullopt});
    // QRect::bottom() is the last row inside the card, so 11 rows stay free between the two.
    plain->move(10, ticked->geometry().bottom() + 12);
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "suggestion-card-dark" : "suggestion-card-light");

    const QColor background = stage.background();
    // Card colours may be translucent, so the expected values are built in painting order: the
    // fill over the background, then the edge over that fill.
    const QColor fill = testing::over(colorOf(Surface::card().resolve(match)), background);
    const QColor edge = testing::over(colorOf(Surface::cardStroke().resolve(match)), fill);
    for (SuggestionCard* card : {ticked, plain}) {
      const QRect box = card->geometry();
      // The edge is sampled at the middle of a side, away from the round corners. One pixel
      // further in the fill must already show, so the line is one pixel wide.
      EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.top()), edge));
      EXPECT_TRUE(pixelNear(image, QPoint(box.left(), box.center().y()), edge));
      EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.top() + 1), fill));
      EXPECT_TRUE(pixelNear(image, QPoint(box.center().x(), box.bottom() - 1), fill));
      // Outside the rounded corner lies the background.
      EXPECT_TRUE(pixelNear(image, box.topLeft(), background));
    }
    // The symbol in the accent's ink where there is no tick.
    const QRectF symbol = *plain->symbolRect();
    // Which pixels the symbol covers depends on its shape, so the search takes any pixel near the
    // ink colour and stops at the first.
    bool inked = false;
    const QColor ink = colorOf(Accent::standard().ink.resolve(match));
    for (int dx = 0; dx < 18 && !inked; ++dx)
      for (int dy = 0; dy < 16 && !inked; ++dy)
        inked = pixelNear(image,
                          plain->mapTo(&stage.root(), symbol.topLeft().toPoint()) + QPoint(dx, dy),
                          ink, 10);
    EXPECT_TRUE(inked);
  }
}

}  // namespace
}  // namespace crandle::ui
