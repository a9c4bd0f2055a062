// The status screen's cards over a real model: the hero's words, figure and Review, the Mac
// checks' rows, dots and links, and the notification line, in light and dark.

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/card.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/status/hero_card.h"
#include "Tarvik/screens/status/mac_checks_card.h"
#include "Tarvik/screens/tests/status_stage.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using crandle::ui::Ink;

// Builds the model state that the status cards read, then checks the words, buttons and painted
// pixels they answer with. A test sets properties such as startup, checks or notify on the shared
// model, makes a card with place(), shows the stage and reads the card's accessors. Several tests
// set a property again after that, to see the same card follow the change. The stage's clock moves
// only when a test advances it, so the figure's roll can be measured exactly. The parameterized
// suite at the end renders a light and a dark image and looks for ink colours in it.
StartupList heroList(int look) {
  StartupList list{};
  for (int i = 0; i < 40; ++i) {
    // The limits add up: heroList(3) makes entries 0 to 2 suspicious, 3 and 4 unusual, 5 to 9
    // yours and the other 30 normal. The 2 unusual and 5 trusted entries do not depend on look.
    const Level level = i < look       ? Level::suspicious
                        : i < look + 2 ? Level::unusual
                        : i < look + 7 ? Level::yours
                                       : Level::normal;
    // The index in the path keeps the 40 entries distinct.
    list.entries.push_back(testing::entryAt(
        level,
        tarvik::testing::agent("/Users/u/Library/LaunchAgents/h" + std::to_string(i) + ".plist")));
  }
  return list;
}

class StatusCardsTest : public testing::StatusStage {
 protected:
  // The default lets plain TEST_F cases build the fixture without arguments; the look suite passes
  // its parameter instead.
  explicit StatusCardsTest(AppearanceMatch appearance = AppearanceMatch::light)
      : StatusStage(QSize(640, 420), appearance) {}

  // Card needs a constructor taking the model and a parent. The stage's root owns the card, so
  // tests keep a bare pointer and never delete it. The stage is not shown here, which lets a test
  // look at a card before its first show.
  template <class Card>
  Card* place() {
    auto* card = new Card(model_, &stage_.root());
    stack(card);
    return card;
  }

  // Whether some pixel of `area` in `image` is `token` in `appearance` over the fill that
  // `area`'s top-left pixel shows.
  bool holdsInk(const QImage& image, QRect area, const crandle::ui::TwoTone& token,
                AppearanceMatch appearance) {
    // The token is blended over the fill first, because a translucent ink never reaches the image
    // as its own colour. The corner pixel must therefore be plain background, not part of a glyph.
    const QColor ink = crandle::ui::testing::over(
        crandle::ui::testing::colorOf(token.resolve(appearance)), image.pixelColor(area.topLeft()));
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence <= here.
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (crandle::ui::testing::pixelNear(image, QPoint(x, y), ink, 6)) return true;
      }
    }
    return false;
  }
};

TEST_F(StatusCardsTest, HeroWordsAndReviewOnReturn) {
  model_->startup.set(heroList(3));
  auto* hero = place<HeroCard>();
  stage_.show();
  EXPECT_EQ(hero->title()->text(), "things need a look");
  // The numbers come from heroList(3): 40 entries in all, 2 unusual, 5 yours. The 3 suspicious
  // ones are left to the figure and the title.
  EXPECT_EQ(hero->line()->text(),
            "Tarvik checked 40 startup items and moved nothing. It also lists 2 unusual ones. "
            "You trust 5 of them.");
  // The title leaves out the number that the figure draws beside it, so the accessible name has to
  // join the two.
  EXPECT_EQ(hero->words()->accessibleName(), "3 things need a look");
  ASSERT_NE(hero->review(), nullptr);
  EXPECT_EQ(hero->review()->text(), "Review 3");
  EXPECT_TRUE(hero->review()->prominent());
  EXPECT_TRUE(hero->review()->large());
  // The key goes to the window, not to the button, so Review must answer Return without the test
  // focusing it.
  QTest::keyClick(stage_.root().window(), Qt::Key_Return);
  EXPECT_EQ(*model_->area, Area::startup);
  EXPECT_EQ(*model_->filter, StartupList::Filter::look);
}

TEST_F(StatusCardsTest, HeroWithNothingToLook) {
  model_->startup.set(heroList(0));
  auto* hero = place<HeroCard>();
  stage_.show();
  EXPECT_EQ(hero->title()->text(), "Nothing needs a look");
  EXPECT_EQ(hero->words()->accessibleName(), "Nothing needs a look");
  EXPECT_EQ(hero->review(), nullptr);
  EXPECT_EQ(hero->figure()->text(), "0");
  // The card is already on show, so this checks that it follows the model, and that one item takes
  // the singular wording.
  model_->startup.set(heroList(1));
  EXPECT_EQ(hero->title()->text(), "thing needs a look");
  EXPECT_EQ(hero->figure()->text(), "1");
}

TEST_F(StatusCardsTest, FigureRollsFromZeroOverTheCountMotion) {
  model_->startup.set(heroList(3));
  auto* hero = place<HeroCard>();
  EXPECT_EQ(hero->figure()->text(), "0");
  stage_.show();
  // text() gives the end value as soon as the roll starts; only isRolling() tells that the digits
  // are still moving.
  EXPECT_EQ(hero->figure()->text(), "3");
  EXPECT_TRUE(hero->figure()->isRolling());
  // The two steps bracket the end of the roll: still moving at 0.59 s, at rest by 0.61 s.
  stage_.clock().advance(0.59);
  EXPECT_TRUE(hero->figure()->isRolling());
  stage_.clock().advance(0.02);
  EXPECT_FALSE(hero->figure()->isRolling());
}

TEST_F(StatusCardsTest, FigureAtOnceUnderReduceMotion) {
  // Set before the card is made and shown, since the roll starts at the first show.
  crandle::ui::UiEnv::setReduceMotionOverride(&stage_.root(), true);
  model_->startup.set(heroList(3));
  auto* hero = place<HeroCard>();
  stage_.show();
  EXPECT_EQ(hero->figure()->text(), "3");
  EXPECT_FALSE(hero->figure()->isRolling());
}

TEST_F(StatusCardsTest, CheckRowsDotsAndLinks) {
  using Kind = SystemCheck::Kind;
  using State = SystemCheck::State;
  // The same state can earn different dots: a firewall that is off is a danger, remote login that
  // is off is not. The last row carries a detail whose ISO date must come out in readable form.
  model_->checks.set({{Kind::firewall, State::off},
                      {Kind::remoteLogin, State::off},
                      {Kind::fileVault, State::unknown},
                      {Kind::malwareList, State::on, "5287, 2026-02-03"}});
  auto* card = place<MacChecksCard>();
  stage_.show();
  ASSERT_EQ(card->rows().size(), 4u);
  const auto dotOf = [card](std::size_t row) {
    return card->rows()[row]->findChild<CheckDotMark*>()->dot();
  };
  EXPECT_EQ(dotOf(0), CheckDot::danger);
  EXPECT_EQ(dotOf(1), CheckDot::accent);
  EXPECT_EQ(dotOf(2), CheckDot::tertiary);
  const auto buttons = [card](std::size_t row) {
    return card->rows()[row]->findChildren<crandle::ui::PillButton*>();
  };
  ASSERT_EQ(buttons(0).size(), 1u);
  EXPECT_TRUE(buttons(1).isEmpty());
  EXPECT_TRUE(buttons(2).isEmpty());
  // Mac protections have no target on this computer: the button is hidden, its link exact.
  EXPECT_FALSE(buttons(0).front()->isVisibleTo(card));
  // The signal is emitted directly because a hidden button cannot be clicked with the mouse.
  emit buttons(0).front()->clicked();
  EXPECT_EQ(system.opened, std::vector<std::string>{
                               "x-apple.systempreferences:com.apple.preference.security?Firewall"});
  QStringList texts;
  for (QWidget* piece : card->rows()[3]->findChildren<QWidget*>()) {
    if (auto* text = dynamic_cast<crandle::ui::PlainText*>(piece)) texts << text->text();
  }
  EXPECT_TRUE(texts.contains("5287, Feb 3, 2026")) << texts.join("|").toStdString();
  model_->checks.set({});
  EXPECT_TRUE(card->rows().empty());
}

TEST_F(StatusCardsTest, AWrappedCheckLineGetsAllItsLines) {
  model_->checks.set({{SystemCheck::Kind::remoteLogin, SystemCheck::State::on},
                      {SystemCheck::Kind::firewall, SystemCheck::State::on}});
  auto* card = place<MacChecksCard>();
  card->setFixedWidth(330);  // the status screen's column
  stage_.show();
  // Lets pending layout work finish, so the heights read below are final.
  QCoreApplication::processEvents();
  int wrapped = 0;
  for (auto* text : testing::below<crandle::ui::PlainText>(card)) {
    const int needed = text->heightForWidth(text->width());
    // Adds 1 for a text that needs more height than its minimum hint. Without one such text the
    // height check would prove nothing about wrapping, so the count must end above zero.
    wrapped += needed > text->minimumSizeHint().height();
    EXPECT_GE(text->height(), needed) << text->text().toStdString();
  }
  EXPECT_GT(wrapped, 0) << "Remote Login's line wraps at this width";
}

TEST_F(StatusCardsTest, NotifyLineOnlyWhileNotificationsFail) {
  model_->notify.set(FirstRun::Notify::refused);
  auto* line = place<NotifyStatusLine>();
  stage_.show();
  EXPECT_TRUE(line->isVisible());
  EXPECT_EQ(line->text(),
            "This desktop shows no notifications. New startup items and files that match a rule "
            "show only in this window.");
  const auto settings = line->findChildren<crandle::ui::PillButton*>();
  ASSERT_EQ(settings.size(), 1u);
  EXPECT_FALSE(settings.front()->isVisibleTo(line)) << "nothing to open on this desktop";
  EXPECT_TRUE(crandle::ui::hasSymbol("bell.slash")) << "the line's mark draws nothing";
  model_->notify.set(FirstRun::Notify::allowed);
  // A failure alone does not bring the line back while notifications are allowed.
  model_->notifyFailed.set(true);
  EXPECT_FALSE(line->isVisible());
  EXPECT_EQ(line->text(), "");
  // notifyFailed is still true from above; with no answer recorded, that failure now shows the
  // line, in other words.
  model_->notify.set(std::nullopt);
  EXPECT_TRUE(line->isVisible());
  EXPECT_TRUE(line->text().startsWith("macOS answered Tarvik's request"));
}

class StatusCardsLookTest : public StatusCardsTest,
                            public ::testing::WithParamInterface<AppearanceMatch> {
 protected:
  StatusCardsLookTest() : StatusCardsTest(GetParam()) {}
};

TEST_P(StatusCardsLookTest, HeroInksAndDangerDot) {
  // Without motion the figure is at its final value when the image is taken.
  crandle::ui::UiEnv::setReduceMotionOverride(&stage_.root(), true);
  model_->startup.set(heroList(3));
  model_->checks.set({{SystemCheck::Kind::firewall, SystemCheck::State::off},
                      {SystemCheck::Kind::gatekeeper, SystemCheck::State::on}});
  auto* hero = place<HeroCard>();
  auto* checks = place<MacChecksCard>();
  stage_.show();
  const QImage image = crandle::ui::testing::render(stage_.root());
  crandle::ui::testing::savePng(image, QString("status-cards-") + lookName(GetParam()));
  // The image covers the whole root, so widget rectangles are mapped into the root's coordinates.
  const auto within = [this](QWidget* widget) {
    return QRect(widget->mapTo(&stage_.root(), QPoint(0, 0)), widget->size());
  };
  EXPECT_TRUE(holdsInk(image, within(hero->figure()), Ink::primary(), GetParam()));
  EXPECT_TRUE(holdsInk(image, within(hero->title()), Ink::primary(), GetParam()));
  EXPECT_FALSE(holdsInk(image, within(hero->title()), Ink::danger(), GetParam()));
  auto* dot = checks->rows()[0]->findChild<CheckDotMark*>();
  const QRect dotArea = within(dot);
  // The dot's centre is compared with the danger colour itself, not blended over a fill as
  // holdsInk does.
  EXPECT_TRUE(crandle::ui::testing::pixelNear(
      image, dotArea.center(), crandle::ui::testing::colorOf(Ink::danger().resolve(GetParam())),
      6));
}

INSTANTIATE_TEST_SUITE_P(Looks, StatusCardsLookTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark));

}  // namespace
}  // namespace tarvik::screens
