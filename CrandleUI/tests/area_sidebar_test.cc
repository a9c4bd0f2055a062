/*
 * The tests lay an area sidebar out inside a fixed-size stage and watch it from three sides: the
 * shared selection, the frames it reports for its tiles, and what is painted or spoken. Clicks and
 * Ctrl+digit shortcuts write the selection, and the rows' highlights follow it on the stage's
 * manual clock, so animation steps are exact. Layout work is posted, so a test that changes areas
 * or positions must process events before it looks at rows or frames.
 */
#include "CrandleUI/area_sidebar.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/rolling_number.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;

// Everything but the id and title defaults to the quiet case: no work, no count, no bump. The
// symbol is the same for all, since no test depends on it.
FlowArea area(std::string id, QString title, std::optional<AreaBusy> busy = std::nullopt,
              std::optional<std::int64_t> count = std::nullopt, QString countSpoken = "",
              std::int64_t bumps = 0) {
  return {std::move(id), std::move(title), "checkmark", busy, count, countSpoken, bumps};
}

// A sidebar inside a holder inside the stage's root, which is the named space "tarvik.main".
struct SidebarStage {
  // The nested offsets (10, 6) and (4, 0) are there to be added up: a reported frame is right only
  // if it is mapped through both parents into the named space. With named false the sidebar gets
  // no space at all. The frame callback captures this, so the struct must stay where it was built.
  explicit SidebarStage(std::vector<FlowArea> areas, std::string selected = "", bool named = true,
                        AppearanceMatch look = AppearanceMatch::light)
      : stage(QSize(120, 640), look, Surface::windowTop().resolve(look)) {
    stage.root().setObjectName("tarvik.main");
    holder = new QWidget(&stage.root());
    holder->setGeometry(10, 6, 90, 620);
    selection = std::make_shared<AreaSidebar::Selection>(std::move(selected));
    sidebar = new AreaSidebar(
        std::move(areas), selection, named ? std::optional<QString>("tarvik.main") : std::nullopt,
        [this](const std::string& id, const QRectF& frame) {
          frames.push_back({id, frame});
        },
        holder);
    sidebar->setGeometry(4, 0, AreaSidebar::kWidth, 600);
  }
  void show() {
    stage.show();
    stage.root().activateWindow();
    // Window shortcuts fire only in the active window, so the Ctrl+digit test depends on this
    // wait. A failed assertion here returns from show() alone; the calling test goes on.
    ASSERT_TRUE(testing::waitFor([&] { return QApplication::activeWindow() == &stage.root(); }));
    QApplication::processEvents();
  }

  testing::Stage stage;
  QWidget* holder;
  std::shared_ptr<AreaSidebar::Selection> selection;
  AreaSidebar* sidebar;
  std::vector<std::pair<std::string, QRectF>> frames;
};

QString accessibleText(QWidget* widget, QAccessible::Text kind) {
  return QAccessible::queryAccessibleInterface(widget)->text(kind);
}

TEST(AreaSidebarTest, RowsSpeakTheirTitleWorkAndCountAndOnlyTheSelectedOneIsSelected) {
  // One row for each kind of count: 3 is shown, while 0 and -1 count as no number. The "x" given
  // with those two must not be spoken either, so their accessible value stays empty.
  SidebarStage s(
      {area("scan", "Scan", AreaBusy::unknown(), 3, "3 held"),
       area("held", "Held", std::nullopt, 0, "x"), area("log", "Log", std::nullopt, -1, "x")},
      "held");
  s.show();
  AreaRow* scan = s.sidebar->row(0);
  EXPECT_EQ(accessibleText(scan, QAccessible::Name), "Scan");
  EXPECT_EQ(accessibleText(scan, QAccessible::Value), "In progress, 3 held");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(scan)->role(), QAccessible::Button);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(scan)->state().selected);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(s.sidebar->row(1))->state().selected);
  for (std::size_t i : {1u, 2u}) {
    EXPECT_EQ(s.sidebar->row(i)->countBeside(), std::nullopt) << i;  // no number shown
    EXPECT_EQ(accessibleText(s.sidebar->row(i), QAccessible::Value), "") << i;
  }
  EXPECT_EQ(scan->countBeside(), true);
}

TEST(AreaSidebarTest, ALongTitleMovesAboveItsCount) {
  SidebarStage s(
      {area("a", "Log", std::nullopt, 7), area("b", "Startup items here", std::nullopt, 12)});
  s.show();
  // The result has three states: true for a number beside the title, false for one on its own
  // line, and nullopt for no number, as the test above checks.
  EXPECT_EQ(s.sidebar->row(0)->countBeside(), true);
  EXPECT_EQ(s.sidebar->row(1)->countBeside(), false);
  EXPECT_GT(s.sidebar->row(1)->height(), s.sidebar->row(0)->height());
}

TEST(AreaSidebarTest, ACountThatAppearsOnAShownSidebarShows) {
  SidebarStage s({area("held", "Held")});
  s.show();
  // A child widget added to a parent that is already visible stays hidden until it is shown
  // explicitly, so a number created this late needs its own show and layout.
  s.sidebar->setAreas({area("held", "Held", std::nullopt, 2, "2 held")});
  QApplication::processEvents();
  // The number has no meta-object of its own, so it is found by its type.
  const QList<QWidget*> parts = s.sidebar->row(0)->findChildren<QWidget*>();
  const auto found = std::ranges::find_if(
      parts, [](QWidget* part) { return dynamic_cast<RollingNumber*>(part) != nullptr; });
  ASSERT_NE(found, parts.end());
  const QWidget* count = *found;
  EXPECT_TRUE(count->isVisible());
  EXPECT_GT(count->width(), 0);
}

TEST(AreaSidebarTest, CtrlDigitsReachTheFirstNineAreasAndTheTenthAnswersClicksOnly) {
  std::vector<FlowArea> areas;
  for (int i = 0; i < 10; ++i) areas.push_back(area("a" + std::to_string(i), QString::number(i)));
  SidebarStage s(areas, "a0");
  s.show();
  for (int digit = 1; digit <= 9; ++digit) {
    QTest::keyClick(&s.stage.root(), Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
    EXPECT_EQ(s.selection->get(), "a" + std::to_string(digit - 1)) << digit;
  }
  // Ctrl+9 left the selection on "a8", index 8. Ctrl+0 must not wrap round to the tenth area, so
  // the value stays as it was.
  QTest::keyClick(&s.stage.root(), Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(s.selection->get(), "a8");
  AreaRow* tenth = s.sidebar->row(9);
  // A synthetic click goes straight to the widget it is given, so it is aimed at the child lying
  // over the row's centre, as a real pointer would hit it. The row answers only if that child lets
  // the click through.
  QTest::mouseClick(tenth->childAt(tenth->rect().center()), Qt::LeftButton, {},
                    QPoint(tenth->width() / 2, 10));
  EXPECT_EQ(s.selection->get(), "a9");
}

TEST(AreaSidebarTest, ASelectionOfNoAreaHighlightsNoTile) {
  SidebarStage s({area("a", "Status"), area("b", "Scan"), area("c", "Log")}, "nowhere");
  s.show();
  const QImage image = testing::render(s.stage.root());
  const QColor primary = colorOf(Ink::primary().light);
  for (std::size_t i = 0; i < 3; ++i) {
    AreaRow* row = s.sidebar->row(i);
    EXPECT_EQ(row->highlight(), 0);
    // No title pixel comes near the primary ink; the secondary one is far lighter.
    const QRect titles(row->mapTo(&s.stage.root(), QPoint(0, 39)), QSize(row->width(), 14));
    // The darkest red value in the title strip stands for the ink, since antialiased edges are
    // only lighter. The lower bound rules out the primary ink and the upper one an empty strip.
    int darkest = 255;
    for (int y = titles.top(); y <= titles.bottom(); ++y)
      for (int x = titles.left(); x <= titles.right(); ++x)
        darkest = std::min(darkest, image.pixelColor(x, y).red());
    EXPECT_GT(darkest, primary.red() + 40) << i;
    EXPECT_LT(darkest, 200) << i;  // a title is drawn
  }
}

TEST(AreaSidebarTest, AClickMovesTheHighlightOnTheSpringOrUnderReduceMotionIn015Seconds) {
  for (bool reduce : {false, true}) {
    SidebarStage s({area("a", "Status"), area("b", "Scan")}, "a");
    UiEnv::setReduceMotionOverride(&s.stage.root(), reduce);
    s.show();
    AreaRow* scan = s.sidebar->row(1);
    QTest::mouseClick(scan->childAt(QPoint(32, 10)), Qt::LeftButton, {}, QPoint(32, 10));
    EXPECT_EQ(s.selection->get(), "b");
    // Two steps of 0.075 s make up the 0.15 s of the reduced animation, so the first lands on its
    // midpoint and the second on its end. The spring has only started by then and gets 2 s more to
    // settle.
    s.stage.clock().advance(0.075);
    const double half = scan->highlight();
    s.stage.clock().advance(0.075);
    if (reduce) {
      EXPECT_NEAR(half, 0.5, 0.01);  // ease-in-out is halfway at half its time
      EXPECT_EQ(scan->highlight(), 1);
      EXPECT_EQ(s.sidebar->row(0)->highlight(), 0);
    } else {
      EXPECT_GT(half, 0);
      EXPECT_LT(scan->highlight(), 0.98);  // the spring takes longer to settle
      s.stage.clock().advance(2);
      EXPECT_NEAR(scan->highlight(), 1, 1e-3);
    }
  }
}

TEST(AreaSidebarTest, AHostsChangeMovesTheHighlightWithTheHostsAnimationOnly) {
  SidebarStage s({area("a", "Status"), area("b", "Scan")}, "a");
  s.show();
  // Set without an animation, the highlight is at 1 before the clock moves at all. Set with one,
  // it is still 0 right after the call and reaches 1 only once 0.15 s have been advanced.
  s.selection->set("b");
  EXPECT_EQ(s.sidebar->row(1)->highlight(), 1);
  s.selection->set("a", Motion::snappyFor(true));
  EXPECT_EQ(s.sidebar->row(0)->highlight(), 0);
  s.stage.clock().advance(0.15);
  EXPECT_EQ(s.sidebar->row(0)->highlight(), 1);
}

TEST(AreaSidebarTest, WithoutADockSpaceNoFrameIsReported) {
  SidebarStage s({area("a", "Status"), area("b", "Scan")}, "a", false);
  s.show();
  // The move would cause a second round of reports if a space were named, so this covers both the
  // first layout and later changes.
  s.sidebar->move(4, 40);
  QApplication::processEvents();
  EXPECT_TRUE(s.frames.empty());
}

TEST(AreaSidebarTest, TileFramesAreReportedOnceAtFirstLayoutAndThenForTilesThatMoved) {
  SidebarStage s({area("a", "Status"), area("b", "Scan")}, "a");
  s.show();
  ASSERT_EQ(s.frames.size(), 2u);
  EXPECT_EQ(s.frames[0].first, "a");
  // 10 + 4 + 4 + 12 across (holder, sidebar, row, tile), 6 + 8 + 4 down; the second row below
  // the first and 4 of spacing.
  EXPECT_EQ(s.frames[0].second, QRectF(30, 18, 40, 32));
  EXPECT_EQ(s.frames[1].second.size(), QSizeF(40, 32));
  // The second tile sits one row height plus the spacing below the first. The row height is asked
  // for and not written out, because it depends on the font.
  EXPECT_EQ(s.frames[1].second.y(), 18 + s.sidebar->row(0)->height() + 4);

  s.frames.clear();
  auto areas = s.sidebar->areas();
  areas.push_back(area("c", "Log"));
  s.sidebar->setAreas(areas);
  QApplication::processEvents();
  ASSERT_EQ(s.frames.size(), 1u);  // only the new tile: the others stayed
  EXPECT_EQ(s.frames[0].first, "c");

  s.frames.clear();
  // An area put in front pushes the three others down, so all four tiles have news: one is new and
  // three moved. The ids are sorted because the order of the reports is not part of what is
  // checked.
  areas.insert(areas.begin(), area("top", "Top"));
  s.sidebar->setAreas(areas);
  QApplication::processEvents();
  std::vector<std::string> ids;
  for (auto& [id, frame] : s.frames) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "c", "top"}));

  s.frames.clear();
  // Only the ancestor moves, from y 6 to y 30; the sidebar's own position in its parent stays the
  // same. It has to notice moves further up, or the frames would go stale.
  s.holder->move(10, 30);  // the sidebar moves within the named space
  QApplication::processEvents();
  EXPECT_EQ(s.frames.size(), 4u);
}

TEST(AreaSidebarTest, ABumpPlaysOnTheChangedTileOnlyAndReportsNoFrame) {
  SidebarStage s({area("a", "Status", std::nullopt, std::nullopt, "", 3), area("b", "Held")}, "a");
  UiEnv::setReduceMotionOverride(&s.stage.root(), false);
  s.show();
  s.frames.clear();
  auto areas = s.sidebar->areas();
  // What counts is the change from 3 to 4 and not the number itself: the first layout with 3 was
  // no bump, and the row whose count stays put does not play.
  areas[0].bumps = 4;
  s.sidebar->setAreas(areas);
  QApplication::processEvents();
  EXPECT_TRUE(s.sidebar->row(0)->isBumping());
  EXPECT_FALSE(s.sidebar->row(1)->isBumping());
  s.stage.clock().advance(0.1);
  QApplication::processEvents();
  // The bump is drawn without changing the tile's geometry, so a listener that follows the frames
  // is not disturbed by it.
  EXPECT_TRUE(s.frames.empty());
  EXPECT_EQ(s.sidebar->row(0)->tile()->size(), AreaSidebar::kTile);
}

TEST(AreaSidebarTest, Screenshot) {
  for (AppearanceMatch look : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = look == AppearanceMatch::dark;
    SidebarStage s({area("status", "Status"), area("scan", "Scan", AreaBusy::fraction(0.5)),
                    area("startup", "Startup", AreaBusy::unknown()),
                    area("held", "Held", std::nullopt, 3, "3 held")},
                   "status", true, look);
    UiEnv::setOffscreen(&s.stage.root(), true);
    s.show();
    const QImage image = testing::render(s.stage.root());
    testing::savePng(image, dark ? "area-sidebar-dark" : "area-sidebar-light");
    // The control colour at half strength over the stage's background is what lies under every
    // sampled pixel that has no ink of its own. It is worked out once for each look.
    const QColor ground =
        testing::over(faded(colorOf(Surface::control().resolve(look)), 0.5), s.stage.background());

    const auto at = [&](std::size_t row, QPoint inTile) {
      return s.sidebar->row(row)->tile()->mapTo(&s.stage.root(), inTile);
    };
    const Accent accent = Accent::standard();
    const QColor top = colorOf(accent.top.resolve(look)),
                 bottom = colorOf(accent.bottom.resolve(look));
    const QColor centre = image.pixelColor(at(0, QPoint(4, 16)));
    // The sample lies somewhere along the gradient, so its exact colour is not predicted. Each
    // channel only has to fall between the two end colours, with 2 to spare for rounding.
    for (auto channel : {&QColor::red, &QColor::green, &QColor::blue}) {
      EXPECT_GE((centre.*channel)(), std::min((top.*channel)(), (bottom.*channel)()) - 2);
      EXPECT_LE((centre.*channel)(), std::max((top.*channel)(), (bottom.*channel)()) + 2);
    }
    EXPECT_TRUE(testing::pixelNear(image, at(1, QPoint(3, 3)), ground));

    // The half fill covers 12 px from the track's leading edge (x 8 to 20 of the tile).
    const QColor fill = testing::over(colorOf(accent.ink.resolve(look)), ground);
    EXPECT_TRUE(testing::pixelNear(image, at(1, QPoint(11, 27)), fill, 4));
    EXPECT_TRUE(testing::pixelNear(image, at(1, QPoint(18, 27)), fill, 4));
    // Half of a 24 px track is 12, so x 22 lies just past the fill. The tolerance of 30 makes this
    // check stricter: the pixel has to differ clearly from the fill colour.
    EXPECT_FALSE(testing::pixelNear(image, at(1, QPoint(22, 27)), fill, 30));

    // The hairline takes the sidebar's last column. The point is halfway down its 600 px.
    const QPoint edge = s.sidebar->mapTo(&s.stage.root(), QPoint(AreaSidebar::kWidth - 1, 300));
    EXPECT_TRUE(testing::pixelNear(
        image, edge, testing::over(colorOf(Surface::hairline().resolve(look)), ground)));
  }
}

}  // namespace
}  // namespace crandle::ui
