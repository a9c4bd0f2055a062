// The settings shell with its tab scroll, and the cards, rows and switches of a tab.

#include "CrandleUI/settings_shell.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include "CrandleUI/backdrop.h"
#include "CrandleUI/glass_window.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/settings_cards.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// A tab of a fixed height that records whether it was made inside the glass shell.
class BlockTab final : public QWidget {
 public:
  // Reads the flag from the parent while being built, which shows that the shell sets up its
  // surroundings before it asks for the tab.
  BlockTab(int height, QWidget* parent)
      : QWidget(parent), madeInGlass(UiEnv::settingsGlass(parent)) {
    setFixedHeight(height);
  }
  bool madeInGlass;
};

// Gives the shell a fixed list of screen heights, so the limits tested here do not depend on the
// machine's own screens.
ScreenHeights screensOf(std::vector<double> heights) {
  return [heights] { return heights; };
}

// The heights are copied into the factory because the shell calls it again at each change of tab,
// long after this function has returned. A tab name missing from the map makes at() throw. The
// markup in the name shows whether the header takes it literally.
SettingsShell* shellOf(QWidget* parent, std::map<std::string, int> heights,
                       std::vector<double> screens = {1000}) {
  return new SettingsShell(
      "Tarvik <b>", {{"general", "General"}, {"about", "About"}}, "general", 640,
      [heights](const std::string& tab, QWidget* inside) -> QWidget* {
        return new BlockTab(heights.at(tab), inside);
      },
      screensOf(std::move(screens)), parent);
}

// The shell's height is the sum of its parts: 54 px above the tab, the tab's own 300 and 18 below,
// 372 in all. The widget outside the shell checks that the glass flag stays within the shell and
// does not spread to its siblings.
TEST(SettingsShellWidgetTest, HeaderIconNameAndGlass) {
  testing::Stage stage(QSize(700, 500));
  SettingsShell* shell = shellOf(&stage.root(), {{"general", 300}, {"about", 200}});
  auto* outside = new QWidget(&stage.root());
  stage.show();
  EXPECT_EQ(shell->width(), 640);
  EXPECT_EQ(shell->header()->geometry().top(), 8);
  EXPECT_EQ(shell->header()->height(), 30);
  EXPECT_EQ(shell->tabScroll()->geometry().top(), 54);
  EXPECT_EQ(shell->icon()->size(), QSize(24, 24));
  EXPECT_EQ(shell->nameLabel()->text(), "Tarvik <b>");
  EXPECT_EQ(shell->nameLabel()->textFormat(), Qt::PlainText);
  EXPECT_TRUE(static_cast<BlockTab*>(shell->tabScroll()->content())->madeInGlass);
  EXPECT_TRUE(UiEnv::settingsGlass(shell->tabScroll()->content()));
  EXPECT_FALSE(UiEnv::settingsGlass(outside));
  EXPECT_EQ(shell->height(), 54 + 300 + 18);
}

// On a 1000 px screen the view stops at 600. The 700 px tab overflows and measures 732, 32 more
// than its own height, and the fade shows. The 300 px tab fits, measures exactly 300 and has
// neither fade nor scroll bar.
TEST(SettingsShellWidgetTest, ATabChangeMakesTheNewTabAndDestroysTheOld) {
  testing::Stage stage(QSize(700, 900));
  SettingsShell* shell = shellOf(&stage.root(), {{"general", 700}, {"about", 300}});
  stage.show();
  // A QPointer turns null when its widget is destroyed, so the check below tells a destroyed tab
  // from one that is merely hidden.
  QPointer<QWidget> old = shell->tabScroll()->content();
  EXPECT_EQ(shell->tabScroll()->measured(), 732);
  EXPECT_EQ(shell->tabScroll()->scrollArea()->height(), 600);
  EXPECT_TRUE(shell->tabScroll()->fade()->isVisibleTo(shell));
  // A chip's tap, as a user chooses the tab.
  const QRectF about = shell->chips()->chipRects()[1];
  QTest::mouseClick(shell->chips(), Qt::LeftButton, {}, about.center().toPoint());
  EXPECT_EQ(shell->selection(), "about");
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(shell->tabScroll()->measured(), 300);
  EXPECT_EQ(shell->height(), 54 + 300 + 18);
  EXPECT_FALSE(shell->tabScroll()->fade()->isVisibleTo(shell));
  EXPECT_EQ(shell->tabScroll()->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(SettingsShellWidgetTest, TheGlassWindowFollowsTheShellsHeight) {
  testing::ensureApplication();
  GlassWindow window(false, false);
  SettingsShell* shell = nullptr;
  // The shell is made without a parent inside the window's callback, and the pointer is kept for
  // the test. The window is asked to be 520 high but must settle on the shell's 372, then on 272
  // after the change of tab.
  window.show("Settings", QSize(640, 520), std::nullopt, std::nullopt, [&] {
    shell = shellOf(nullptr, {{"general", 300}, {"about", 200}});
    return shell;
  });
  ASSERT_NE(shell, nullptr);
  // The window takes up the new height some time after the shell changes, so the height is awaited
  // and not read at once.
  EXPECT_TRUE(testing::waitFor([&] { return window.window()->height() == 54 + 300 + 18; }));
  shell->setSelection("about");
  EXPECT_TRUE(testing::waitFor([&] { return window.window()->height() == 54 + 200 + 18; }));
  window.close();
}

// A tab taller than the screen allows, chosen while the window stands low on the screen: the
// tab scrolls and the window rises as far as it must to lie on the screen's free area whole.
TEST(SettingsShellWidgetTest, ATallTabKeepsTheWindowOnTheScreen) {
  testing::ensureApplication();
  // The window is compared with the real free area of the screen, so this shell gets the live
  // screen heights instead of a fixed list.
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  GlassWindow window(false, false);
  SettingsShell* shell = nullptr;
  window.show("Settings", QSize(640, 520), std::nullopt, std::nullopt, [&] {
    shell = new SettingsShell(
        "Tarvik", {{"general", "General"}, {"checks", "Checks"}}, "general", 640,
        [](const std::string& tab, QWidget* inside) -> QWidget* {
          return new BlockTab(tab == "general" ? 200 : 3000, inside);
        },
        liveScreenHeights());
    return shell;
  });
  ASSERT_TRUE(testing::waitFor([&] { return window.window()->height() == 54 + 200 + 18; }));
  EXPECT_EQ(shell->tabScroll()->scrollArea()->focusPolicy(), Qt::NoFocus)
      << "a tab that fits is no stop of the keyboard's";
  // QRect's bottom() is the last row inside the rectangle, so this leaves the window one pixel
  // above the foot of the free area. Growing downwards from here would push it off the screen; it
  // has to move up as well.
  window.window()->move(free.left() + 10, free.bottom() - window.window()->height());
  shell->setSelection("checks");
  // Waits for any height above the 272 of the short tab, since the final height depends on the
  // screen the test runs on.
  ASSERT_TRUE(testing::waitFor([&] { return window.window()->height() > 54 + 200 + 18; }));
  EXPECT_TRUE(shell->tabScroll()->look().scrolls);
  EXPECT_EQ(shell->tabScroll()->scrollArea()->focusPolicy(), Qt::StrongFocus)
      << "the keyboard scrolls a tab that overflows";
  EXPECT_TRUE(free.contains(window.window()->geometry()))
      << "window " << window.window()->geometry().y() << "+" << window.window()->height() << " on "
      << free.y() << "+" << free.height();
  window.close();
}

// A 560 px tab would fit the limit of 600 that a single 1000 px screen gives in the test above.
// The second screen, 700 px high, lowers the limit to 540, so the tab scrolls: the lower screen
// decides.
TEST(SettingsShellWidgetTest, TheLimitComesFromEveryScreen) {
  testing::Stage stage(QSize(700, 900));
  SettingsShell* shell = shellOf(&stage.root(), {{"general", 560}, {"about", 1}}, {1000, 700});
  stage.show();
  EXPECT_EQ(shell->tabScroll()->limit(), 540);
  EXPECT_EQ(shell->tabScroll()->scrollArea()->height(), 540);
  EXPECT_EQ(shell->tabScroll()->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  // A thin indicator without arrows, not a classic scroll bar.
  QScrollBar* bar = shell->tabScroll()->scrollArea()->verticalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_LE(bar->width(), 10);
  // The style answers from an option, and initFrom fills in just the parts common to widgets, so
  // the range and page step are copied by hand. An empty rectangle for the add-line control means
  // there is no arrow button.
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.pageStep = bar->pageStep();
  EXPECT_TRUE(bar->style()
                  ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar)
                  .isEmpty());
}

TEST(SettingsShellWidgetTest, BeforeTheFirstMeasurementTheViewIsOnePixelHigh) {
  testing::ensureApplication();
  // The scroll stands alone, without a shell, a tab or a call to show it, so nothing has been
  // measured yet.
  TabScroll scroll(screensOf({1000}));
  EXPECT_EQ(scroll.scrollArea()->height(), 1);
}

// The row is made without a parent; the tests hand it to a card through addRow.
SettingsRow* rowNamed(const char* title) { return new SettingsRow(QString(title), std::nullopt); }

// Three rows need two lines, one row none and two rows one. Hiding the second of two rows must
// take its line away too, and showing it again must bring the line back, without the card being
// rebuilt.
TEST(SettingsCardsWidgetTest, HairlinesLieBetweenTheRowsShown) {
  testing::Stage stage(QSize(400, 400));
  auto* three = new SettingsCard(std::nullopt, &stage.root());
  for (const char* title : {"One", "Two", "Three"}) three->addRow(rowNamed(title));
  auto* one = new SettingsCard(QString("Section"), &stage.root());
  one->addRow(rowNamed("Alone"));
  auto* conditional = new SettingsCard(std::nullopt, &stage.root());
  conditional->addRow(rowNamed("First"));
  SettingsRow* second = rowNamed("Second");
  conditional->addRow(second);
  stage.show();
  // Counts the lines that would be seen with the card, not the length of the list, which may hold
  // hidden ones.
  const auto shown = [](SettingsCard* card) {
    int count = 0;
    for (QWidget* line : card->hairlines()) count += line->isVisibleTo(card);
    return count;
  };
  EXPECT_EQ(shown(three), 2);
  EXPECT_EQ(shown(one), 0);
  EXPECT_EQ(shown(conditional), 1);
  second->hide();
  EXPECT_EQ(shown(conditional), 0);
  second->show();
  EXPECT_EQ(shown(conditional), 1);
}

TEST(SettingsCardsWidgetTest, AnUntitledCardHasNoLabelAndNoGap) {
  testing::Stage stage(QSize(400, 300));
  auto* plain = new SettingsCard(std::nullopt, &stage.root());
  plain->addRow(rowNamed("Row"));
  auto* titled = new SettingsCard(QString("Section"), &stage.root());
  titled->addRow(rowNamed("Row"));
  titled->move(0, 120);
  plain->resize(380, plain->sizeHint().height());
  titled->resize(380, titled->sizeHint().height());
  stage.show();
  EXPECT_EQ(plain->label(), nullptr);
  EXPECT_EQ(plain->card()->geometry().top(), 0);
  ASSERT_NE(titled->label(), nullptr);
  // bottom() is the label's last pixel row, so + 1 gives the first row below it; the 8 after that
  // is the gap.
  EXPECT_EQ(titled->card()->geometry().top(), titled->label()->geometry().bottom() + 1 + 8);
  EXPECT_EQ(titled->label()->geometry().left(), 4);
}

TEST(SettingsCardsWidgetTest, ALongDetailWrapsAndTheControlKeepsItsSize) {
  testing::Stage stage(QSize(600, 300));
  auto* control = new PillButton("Check", false, false);
  // Taken before the row lays the button out, to compare with its size once the row has become
  // narrow.
  const QSize ideal = control->sizeHint();
  auto* row = new SettingsRow(QString("Updates"),
                              QString("A detail long enough to need a second line when the row "
                                      "is narrow, and perhaps a third one too."),
                              control, &stage.root());
  // heightForWidth gives no positive value when a layout has no such rule; the size hint then
  // serves instead.
  row->resize(560,
              row->heightForWidth(560) > 0 ? row->heightForWidth(560) : row->sizeHint().height());
  stage.show();
  const int wide = row->heightForWidth(560);
  const int narrow = row->heightForWidth(260);
  EXPECT_GT(narrow, wide);
  row->resize(260, narrow);
  // Lets the layout act on the new width before the button's size is read. The detail's text has
  // to give way, not the button.
  QApplication::processEvents();
  EXPECT_EQ(control->size(), ideal);
  EXPECT_EQ(row->rowTitle()->detail()->textFormat(), Qt::PlainText);
}

// The title and the switch itself both flip the row. Comparing the complete list of flips also
// catches a click that reports twice or not at all.
TEST(SettingsCardsWidgetTest, AClickOnASwitchRowsTitleFlipsIt) {
  testing::Stage stage(QSize(400, 100));
  auto* row =
      new SettingsSwitch("Watch Downloads", QString("Checks new files."), false, &stage.root());
  std::vector<bool> flips;
  row->onFlip([&](bool on) { flips.push_back(on); });
  row->resize(380, row->sizeHint().height());
  stage.show();
  QTest::mouseClick(row->rowTitle()->title(), Qt::LeftButton);
  EXPECT_TRUE(row->isOn());
  EXPECT_EQ(flips, std::vector<bool>{true});
  QTest::mouseClick(row->control(), Qt::LeftButton);
  EXPECT_FALSE(row->isOn());
  EXPECT_EQ(flips, (std::vector<bool>{true, false}));
}

// The colour the card's fill gives over the backdrop at `point`, well inside the card, where
// the card's shade (as see-through as its fill) lies whole beneath it.
QColor cardOverBackdrop(const QImage& backdrop, QPoint point, const QWidget* reader) {
  // Composes from the bottom up: backdrop, shade, fill. The shade's opacity is multiplied by the
  // fill's, so a shade of 0.4 under a fill of 0.5 would count as 0.2.
  const QColor fill = tokenColor(Surface::card(), reader);
  QColor shade = tokenColor(Surface::shadow(), reader);
  shade.setAlphaF(shade.alphaF() * fill.alphaF());
  return testing::over(fill, testing::over(shade, backdrop.pixelColor(point)));
}

// Runs four times, light and dark, each with a card of 3 rows that fits and one of 14 that
// overflows the view.
TEST(SettingsShellScreenshotTest, CardsHairlinesAndTheFade) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    for (bool overflowing : {false, true}) {
      testing::Stage stage(QSize(640, 760), match);
      auto* shell = new SettingsShell(
          "Tarvik", {{"general", "General"}, {"about", "About"}}, "general", 640,
          [overflowing](const std::string&, QWidget* inside) -> QWidget* {
            auto* tab = new QWidget(inside);
            auto* layout = new QVBoxLayout(tab);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* card = new SettingsCard(std::nullopt, tab);
            const int rows = overflowing ? 14 : 3;
            for (int i = 0; i < rows; ++i) card->addRow(rowNamed("A row of the card"));
            layout->addWidget(card);
            return tab;
          },
          screensOf({1000}), &stage.root());
      stage.show();
      const QImage image = testing::render(stage.root());
      testing::savePng(image, QString("settings-shell-%1-%2")
                                  .arg(dark ? "dark" : "light", overflowing ? "tall" : "short"));
      // The backdrop alone, for what the card lies over.
      QImage ground(image.size(), QImage::Format_ARGB32_Premultiplied);
      // A new QImage holds undefined pixels, so it is cleared before the backdrop is painted on
      // it.
      ground.fill(Qt::transparent);
      {
        QPainter painter(&ground);
        Backdrop::paint(painter, QRectF(shell->rect()), shell);
      }
      SettingsCard* card = shell->tabScroll()->content()->findChild<SettingsCard*>();
      const QPoint cardAt = card->card()->mapTo(shell, QPoint());
      const QPoint inside = cardAt + QPoint(300, 20);
      EXPECT_TRUE(pixelNear(image, inside, cardOverBackdrop(ground, inside, shell), 3))
          << dark << overflowing;
      // The first hairline: 1 px of Surface.hairline over the card, 16 px in from each edge.
      QWidget* line = card->hairlines()[1];
      const QPoint lineAt = line->mapTo(shell, QPoint());
      EXPECT_EQ(lineAt.x() - cardAt.x(), 16);
      EXPECT_EQ(line->height(), 1);
      // Taking the line's width and the 16 px on its left from the card's width must leave 16 px
      // on the right.
      EXPECT_EQ(card->card()->width() - line->width() - 16, 16);
      const QColor hairline =
          testing::over(tokenColor(Surface::hairline(), shell),
                        cardOverBackdrop(ground, lineAt + QPoint(40, 0), shell));
      EXPECT_TRUE(pixelNear(image, lineAt + QPoint(40, 0), hairline, 3)) << dark;
      // One pixel higher the colour must already differ, so the line is no thicker than it claims.
      // The tolerance is 1 here, not 3, because a hairline is close to the card's colour and a
      // wide one could match both.
      EXPECT_FALSE(pixelNear(image, lineAt + QPoint(40, -1), hairline, 1)) << dark;
      // The foot of the view: faded into the backdrop only while the tab overflows.
      QScrollArea* view = shell->tabScroll()->scrollArea();
      // The last pixel row of the view. While the tab overflows, the fade must have reached the
      // bare backdrop there, and 30 px higher the card must still have its full colour.
      const int bottom = view->mapTo(shell, QPoint(0, view->height() - 1)).y();
      const QPoint foot(cardAt.x() + 300, bottom);
      if (overflowing) {
        EXPECT_TRUE(pixelNear(image, foot, ground.pixelColor(foot), 6)) << dark;
        const QPoint above(foot.x(), bottom - 30);
        EXPECT_TRUE(pixelNear(image, above, cardOverBackdrop(ground, above, shell), 3)) << dark;
      } else {
        const QPoint last(foot.x(), bottom - 3);  // inside the card's lowest row: not faded
        EXPECT_TRUE(pixelNear(image, last, cardOverBackdrop(ground, last, shell), 3)) << dark;
      }
    }
  }
}

}  // namespace
}  // namespace crandle::ui
