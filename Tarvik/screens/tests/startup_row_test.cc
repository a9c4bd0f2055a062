// A startup row as drawn: the chosen background, the date column, the badge's colours and the
// click that chooses it, whose press stays with the row.

#include "Tarvik/screens/startup/startup_row.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QTest>

#include "CrandleUI/card.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/items/level_badge.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using crandle::ui::Ink;
using crandle::ui::testing::colorOf;
using crandle::ui::testing::over;

// A fixed moment stands in for the present, so dates and row texts come out the same whatever day
// the tests run.
constexpr double kNow = 800'000'000;

// The share of the badge's pixels that are within `tolerance` of `ink` over the chip.
bool badgeHasInk(const QImage& image, const QRect& box, const QColor& ink, int tolerance) {
  // One near pixel is enough, and the scan stops at the first. QRect's bottom() and right() are
  // the last row and column inside it, hence <=. The leftmost 20 pixels are skipped, so what is
  // drawn there can't pass for the badge's text.
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left() + 20; x <= box.right(); ++x)
      if (crandle::ui::testing::pixelNear(image, QPoint(x, y), ink, tolerance)) return true;
  return false;
}

TEST(StartupRowTest, ChosenBackgroundDateColumnAndBadgeInk) {
  // Set before a date is turned into text, since the day a date falls on depends on the time zone.
  testing::useUtc();
  StartupList list{};
  list.now = base::Date(kNow);
  StartupEntry known = testing::entryAt(Level::known);
  // Two days of 86,400 seconds before kNow, that is 799,827,200.
  known.item.added = base::Date(kNow - 2 * 86'400.0);
  const StartupEntry unusual = testing::entryAt(Level::unusual);
  for (const auto appearance : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = appearance == AppearanceMatch::dark;
    // Both tones are opaque, so the colours expected below can be worked out by laying each
    // translucent layer over them in turn.
    const crandle::ui::Tone background =
        dark ? crandle::ui::Tone{0x1E1E22, 1} : crandle::ui::Tone{0xFFFFFF, 1};
    crandle::ui::testing::Stage stage(QSize(480, 130), appearance, background);
    // Both rows add to this one counter, and it starts again at 0 for each appearance.
    int chosen = 0;
    auto* first = new StartupRow(
        list, known, true, [&] { ++chosen; }, &stage.root());
    auto* second = new StartupRow(
        list, unusual, false, [&] { ++chosen; }, &stage.root());
    // The test places the rows by hand: the first at y 0 and the second at y 64. The pixels read
    // below rely on these places.
    first->setGeometry(0, 0, 460, first->sizeHint().height());
    second->setGeometry(0, 64, 460, second->sizeHint().height());
    stage.show();
    EXPECT_EQ(first->dateColumn().width(), StartupRow::kDateWidth);
    EXPECT_EQ(first->dateColumn().text(), QString::fromStdString(rowDate(list, known)));
    EXPECT_EQ(first->accessibleName(), QString::fromStdString(known.item.name()));
    const QImage image = crandle::ui::testing::render(stage.root());
    crandle::ui::testing::savePng(image, QString("startup-rows-") + (dark ? "dark" : "light"));

    const crandle::ui::Accent accent = crandle::ui::UiEnv::accent(first);
    // The chosen fill is 14% of the accent's top colour laid over the background. On white, an
    // accent channel of 0 would come out near 219 (255 × 0.86).
    const QColor chosenFill =
        over(colorOf(withOpacity(accent.top, 0.14).resolve(appearance)), colorOf(background));
    // Three pixels in from each row's top left corner, clear of text and badge: y 3 lies in the
    // chosen row, and y 67 is 64 + 3, in the row that isn't chosen and so shows the bare
    // background.
    EXPECT_TRUE(crandle::ui::testing::pixelNear(image, QPoint(3, 3), chosenFill));
    EXPECT_TRUE(crandle::ui::testing::pixelNear(image, QPoint(3, 67), colorOf(background)));

    // The known chip's text is danger ink over its tinted fill; the unusual one's primary ink.
    const QColor chip =
        over(colorOf(withOpacity(Ink::danger(), 0.12).resolve(appearance)), chosenFill);
    const QColor danger = colorOf(Ink::danger().resolve(appearance));
    // geometry() is relative to the badge's parent, so the row's own position is added to reach
    // the coordinates of the rendered image.
    const QRect knownBox = first->badge().geometry().translated(first->pos());
    EXPECT_TRUE(badgeHasInk(image, knownBox, over(danger, chip), 24));
    // This chip lies over the plain background and not over chosenFill, because the second row
    // isn't chosen.
    const QColor control =
        over(colorOf(crandle::ui::Surface::control().resolve(appearance)), colorOf(background));
    const QRect unusualBox = second->badge().geometry().translated(second->pos());
    EXPECT_TRUE(badgeHasInk(image, unusualBox,
                            over(colorOf(Ink::primary().resolve(appearance)), control), 24));
    // The same box and tolerance must find no danger ink; otherwise the match above could not tell
    // the two levels apart.
    EXPECT_FALSE(badgeHasInk(image, unusualBox, over(danger, control), 24));

    // The click comes after the picture was taken, so it can't affect the colours compared above.
    // The point is in the second row's own coordinates.
    QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(chosen, 1);
  }
}

// Counts the presses that reach it: the window's frame starts moving the window with them.
class PressCatcher final : public QWidget {
 public:
  int presses = 0;

 protected:
  // Qt hands a mouse press on to the parent widget when the child leaves it ignored, so this
  // counts the presses the row let through.
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(StartupRowTest, APressOnARowIsTheRowsAndDoesNotMoveTheWindow) {
  // The window here is a plain widget made without a Stage, and Qt needs its application object
  // before the first widget.
  crandle::ui::testing::ensureApplication();
  testing::useUtc();
  StartupList list{};
  list.now = base::Date(kNow);
  PressCatcher window;
  int chosen = 0;
  auto* row = new StartupRow(
      list, testing::entryAt(Level::unusual), false, [&] { ++chosen; }, &window);
  row->setGeometry(0, 0, 460, row->sizeHint().height());
  window.resize(480, 100);
  window.show();
  // Press and release are sent apart so that the window's count can be read in between: a window
  // would start to move at the press, before the click is complete.
  QTest::mousePress(row, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(window.presses, 0);
  QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(200, 10));
  EXPECT_EQ(chosen, 1);
  // The counter goes from 0 to 1 here, which also shows that the catcher does receive presses and
  // that the 0 above meant something.
  QTest::mousePress(row, Qt::RightButton, {}, QPoint(200, 10));
  EXPECT_EQ(window.presses, 1) << "other buttons pass on";
}

TEST(StartupRowTest, AChosenRowKeepsToItsCardsRoundedCorners) {
  testing::useUtc();
  StartupList list{};
  list.now = base::Date(kNow);
  const crandle::ui::Tone background{0xFFFFFF, 1};
  crandle::ui::testing::Stage stage(QSize(480, 80), AppearanceMatch::light, background);
  auto* card = new crandle::ui::Card(crandle::ui::Radius::card, &stage.root());
  // No action is given, as this row is drawn and never clicked.
  auto* row = new StartupRow(list, testing::entryAt(Level::unusual), true, nullptr, card);
  const int height = row->heightForWidth(460);
  // The card covers x 10 to 469 and y 10 to 9 + height, and the row fills it entirely, so a square
  // fill would reach into the card's corners.
  card->setGeometry(10, 10, 460, height);
  row->setGeometry(0, 0, 460, height);
  stage.show();
  const QImage image = crandle::ui::testing::render(stage.root());
  const QColor ground = colorOf(background);
  const crandle::ui::Accent accent = crandle::ui::UiEnv::accent(row);
  // Three layers from the bottom up: the ground, the card's surface, then the chosen tint. Leaving
  // out the card would give the wrong colour wherever its surface differs from the ground.
  const QColor chosenFill =
      over(colorOf(withOpacity(accent.top, 0.14).resolve(AppearanceMatch::light)),
           over(colorOf(crandle::ui::Surface::card().resolve(AppearanceMatch::light)), ground));
  // Each point is one pixel inside a corner of the card's rectangle. With a height of 50 the card
  // ends at y 59, so the lower points are at 58.
  for (const QPoint corner :
       {QPoint(11, 11), QPoint(468, 11), QPoint(11, 8 + height), QPoint(468, 8 + height)})
    EXPECT_TRUE(crandle::ui::testing::pixelNear(image, corner, ground, 6)) << corner.x();
  // Halfway down the left side, away from the rounding, the fill must be there; without this check
  // a row that drew no fill at all would pass the corner checks.
  EXPECT_TRUE(crandle::ui::testing::pixelNear(image, QPoint(14, 10 + height / 2), chosenFill, 6));
}

TEST(StartupRowTest, ANameOrLineReadFromTheMacCannotStretchTheRow) {
  crandle::ui::testing::ensureApplication();
  testing::useUtc();
  StartupList list{};
  list.now = base::Date(kNow);
  const auto rowOf = [&](const std::string& label, const std::string& owner) {
    // The row has no parent and is never shown, so it is sized here and its layout is activated by
    // hand; only then do the name and the line have the widths read below.
    StartupEntry entry = testing::entryAt(Level::unusual);
    entry.item.label = label;
    entry.item.program.reset();
    entry.item.owner = Owner{.kind = Owner::Kind::app, .name = owner, .how = Owner::How::label};
    auto row = std::make_unique<StartupRow>(list, entry, false, nullptr);
    row->resize(460, row->heightForWidth(460));
    row->layout()->activate();
    // StartupRowHeights gives a height from the list and the entry alone, without the widget. It
    // must agree with the real row for short and long texts alike.
    EXPECT_EQ(StartupRowHeights(460).of(list, entry), row->heightForWidth(460));
    return row;
  };
  const auto shortRow = rowOf("Lantern VPN", "Lantern VPN");
  // Joining with nothing between the lines shows whether the name was broken: a break at the space
  // would drop it and give "LanternVPN".
  EXPECT_EQ(shortRow->name().lines(shortRow->name().width()).join(""), "Lantern VPN");
  // 300 letters without a space offer no place to break between words, so the text has to be
  // broken inside the word and then limited: three lines for the name, two for the line below.
  const auto longRow = rowOf(std::string(300, 'n'), std::string(300, 'o'));
  EXPECT_EQ(longRow->name().lines(longRow->name().width()).size(), 3);
  EXPECT_EQ(longRow->line().lines(longRow->line().width()).size(), 2);
  // A limit on the whole row too: if the short row were 60 high, the long one would have to stay
  // under 160.
  EXPECT_LT(longRow->height(), 2 * shortRow->height() + 40);
}

}  // namespace
}  // namespace tarvik::screens
