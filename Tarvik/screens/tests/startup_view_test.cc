// The startup screen over a real model: the busy bar, chips and groups, keys on the list, the
// empty filter, row frames for the hold motion, and the item detail's buttons.

#include "Tarvik/screens/startup/startup_view.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <set>

#include "CrandleUI/busy_bar.h"
#include "CrandleUI/chip_picker.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/testing/screenshot.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/items/level_badge.h"
#include "Tarvik/screens/items/unopened_line.h"
#include "Tarvik/screens/logic/item_looks.h"
#include "Tarvik/screens/logic/startup_screen.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/startup/item_detail.h"
#include "Tarvik/screens/startup/startup_column.h"
#include "Tarvik/screens/startup/startup_row.h"
#include "Tarvik/screens/tests/centred_busy_bar.h"
#include "TarvikCore/text/words.h"

namespace tarvik::screens {
namespace {

using Filter = StartupList::Filter;
// Ages are counted back from this fixed moment, so an entry falls in the same group on every run.
constexpr double kListNow = 800'000'000;
constexpr double kListDay = 86'400;

// Makes an entry whose id, as the tests read it, is `path`; `age` is in seconds before kListNow.
// The file's name is reused for a second path, so "/L/a.plist" goes with "/opt/x/a.plist". With
// `owned` false the owner is cleared.
StartupEntry listed(const std::string& path, Level level, double age, bool owned = true) {
  StartupItem item = tarvik::testing::agent(path, "/opt/x/" + path.substr(path.rfind('/') + 1));
  item.added = base::Date(kListNow - age);
  if (!owned) item.owner = std::nullopt;
  return testing::entryAt(level, std::move(item));
}

// `count` entries a day apart, newest first, every other one without an owner (so its line is
// longer and may wrap), the levels in turn.
StartupList longList(int count) {
  // The level follows from the number: 1398 is i = 398, and 398 % 4 = 2 gives suspicious; 1397
  // gives unusual and 1399 known. Tests below pick their rows by this.
  constexpr Level kLevels[] = {Level::normal, Level::unusual, Level::suspicious, Level::known};
  StartupList list{};
  list.now = base::Date(kListNow);
  for (int i = 0; i < count; ++i) {
    // Counting from 1000 keeps all the names at four digits for lists of up to 9000. Even numbers
    // have an owner and odd ones don't.
    list.entries.push_back(listed("/L/" + std::to_string(1000 + i) + ".plist", kLevels[i % 4],
                                  i * kListDay, i % 2 == 0));
  }
  return list;
}

// Five entries: two need a look, one is new, three have no owner.
StartupList fiveEntries() {
  StartupList list{};
  list.now = base::Date(kListNow);
  // The order here is not the order shown. Newest first puts d (2 days) at the top, then b (10
  // days), then a and c (40 days each), and e (50 days) last. The two that need a look are b and
  // c.
  list.entries = {listed("/L/a.plist", Level::normal, 40 * kListDay),
                  listed("/L/b.plist", Level::suspicious, 10 * kListDay, false),
                  listed("/L/c.plist", Level::known, 40 * kListDay, false),
                  listed("/L/d.plist", Level::unusual, 2 * kListDay, false),
                  listed("/L/e.plist", Level::normal, 50 * kListDay)};
  return list;
}

// Puts a StartupView on a stage with a model that has no list yet; a test hands one over with
// publish() and then reads the widgets and the model. ModelFixture supplies the `system` that some
// tests adjust or read. The view is a child of the stage's root, which deletes it.
class StartupViewTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  StartupViewTest() : stage_(QSize(1000, 700)) {
    testing::useUtc();
    model_ = makeForScreens();
    // The comma expression adds one to the counter and then returns true, so the model sees a
    // successful opening and the test can count the calls.
    model_->system.mac.openLoginItems = [this] { return ++loginItemsOpened_, true; };
    view_ = new StartupView(model_, &stage_.root());
    view_->setGeometry(0, 0, 1000, 700);
    stage_.root().setObjectName("tarvik.main");
    stage_.show();
  }

  // The list goes in before the rows are refreshed, and pending events run last, so on return a
  // test can read the current row and the widgets that go with the new list.
  void publish(StartupList list) {
    model_->startup.set(std::move(list));
    model_->refreshStartupRows();
    QCoreApplication::processEvents();
  }

  // An empty string stands for no current row, so comparing with an id fails plainly instead of
  // reading an empty optional.
  std::string current() const { return model_->rows->current().value_or(""); }

  crandle::ui::testing::Stage stage_;
  std::shared_ptr<ScreensModel> model_;
  // Not owned here. A test may delete it early, as QObject's destructor takes it off its parent,
  // but must not use it afterwards.
  StartupView* view_ = nullptr;
  int loginItemsOpened_ = 0;
};

TEST_F(StartupViewTest, OnlyTheBusyBarUntilTheFirstList) {
  // The column doesn't exist before the first list, so tests publish before they call through
  // column().
  EXPECT_EQ(view_->column(), nullptr);
  EXPECT_TRUE(testing::showsCentredBusyBar(view_->busyBar(), StartupView::kBusyWidth,
                                           "Reading what starts by itself"));
}

TEST_F(StartupViewTest, ChipsCountEveryFilterAndGroupsByAge) {
  publish(fiveEntries());
  ASSERT_NE(view_->column(), nullptr);
  StartupColumn& column = *view_->column();
  EXPECT_EQ(column.width(), StartupColumn::kWidth);
  const auto rects = column.chips().chipRects();
  EXPECT_EQ(rects.size(), 4u);
  QStringList headings;
  // The headings come in the order of the widget tree, not by their place on the screen, so the
  // comparison below also fixes the order in which they stand among the children.
  for (auto* child : column.findChildren<QWidget*>())
    if (auto* label = dynamic_cast<crandle::ui::SectionLabel*>(child))
      headings << label->shownText();
  // With ages of 2, 10, 40, 40 and 50 days, d is alone in the first group, b alone in the second,
  // and a, c and e share the third.
  EXPECT_EQ(headings, (QStringList{"THIS WEEK", "EARLIER THIS MONTH", "BEFORE THAT"}));
  // Newest first: the first row is current, and the detail shows it.
  EXPECT_EQ(current(), "/L/d.plist");
  ASSERT_NE(dynamic_cast<ItemDetail*>(view_->detail()), nullptr);
  EXPECT_EQ(dynamic_cast<ItemDetail*>(view_->detail())->entry().id(), "/L/d.plist");
  // Three rows before that: two hairlines, inset 52.
  std::vector<crandle::ui::Hairline*> lines;
  for (auto* child : column.findChildren<QWidget*>())
    if (auto* line = dynamic_cast<crandle::ui::Hairline*>(child)) lines.push_back(line);
  // A group of n rows has n − 1 hairlines: none for the two groups of one row, two for the group
  // of three.
  ASSERT_EQ(lines.size(), 2u);
  for (const crandle::ui::Hairline* line : lines)
    EXPECT_EQ(line->inset(), StartupColumn::kHairlineInset);
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()), "startup-view");

  // Need a look with a normal entry current: the first look entry becomes current.
  crandle::ListSelection<std::string> rows = *model_->rows;
  // The selection is changed in a copy and set back whole, so the model takes it as one new value.
  // Entry a is normal, so the filter set next takes the current row away and another has to be
  // chosen.
  rows.set("/L/a.plist");
  model_->rows.set(rows);
  model_->setFilter(Filter::look);
  QCoreApplication::processEvents();
  // Of the two look entries, b is 10 days old and c is 40, so b stands first.
  EXPECT_EQ(current(), "/L/b.plist");
  EXPECT_TRUE(column.row("/L/b.plist")->chosen());
  EXPECT_EQ(column.row("/L/a.plist"), nullptr);
}

// The line of the places the look could not open stands between the chips and the list, in
// primary ink, and takes no room while every place was opened.
TEST_F(StartupViewTest, TheLineOfUnopenedPlacesStandsAboveTheList) {
  publish(fiveEntries());
  StartupColumn& column = *view_->column();
  EXPECT_TRUE(column.unopened().isHidden());
  StartupList list = fiveEntries();
  // The path holds a real tab character. The sentence expected below shows it as a backslash and a
  // t, so a control character in a file's name can't upset the line.
  list.unopened = {{.path = rimvale::ItemPath("/usr/lib/cron/tabs/a\tb"),
                    .why = UnopenedPlace::Why::refused,
                    .holds = UnopenedPlace::Holds::crontab}};
  publish(list);
  ASSERT_FALSE(column.unopened().isHidden());
  EXPECT_EQ(column.unopened().words(),
            "Tarvik couldn't open a file of this Mac, so what starts from it isn't listed: "
            "/usr/lib/cron/tabs/a\\tb. Mount the volume with its owner mapped to you: see "
            "Looking at a Mac volume.");
  const QRect line = column.unopened().geometry();
  // All three rectangles are compared in the column's coordinates. QRect's bottom() is the last
  // row inside it, so widgets that just touch pass both checks.
  EXPECT_GE(line.top(), column.chips().parentWidget()->geometry().bottom());
  EXPECT_LE(line.bottom(), column.list().geometry().top());
  const QImage image = crandle::ui::testing::render(stage_.root());
  crandle::ui::testing::savePng(image, "startup-view-unopened");
  // Its words are drawn: the line's band holds ink darker than the window behind it.
  const QRect band = QRect(column.mapTo(&stage_.root(), line.topLeft()), line.size());
  int inked = 0;
  // Grey runs from 0 for black to 255 for white, so below 100 counts dark ink only. Asking for
  // more than 50 such pixels keeps a few stray ones from passing as words.
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++inked;
  EXPECT_GT(inked, 50);

  // A list without unopened places must hide the line again in the same column, not just leave it
  // out of a new one.
  publish(fiveEntries());
  EXPECT_TRUE(column.unopened().isHidden());
}

TEST_F(StartupViewTest, KeysMoveTheCurrentRowAndLeaveTheRestAlone) {
  publish(fiveEntries());
  QWidget& list = view_->column()->list();
  // The keys are meant for the list, so it takes the focus first.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Down);
  // The order shown is d, b, a and c, e: Down goes from d to b, and Ctrl+Down goes straight to e.
  EXPECT_EQ(current(), "/L/b.plist");
  QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(current(), "/L/e.plist");
  // At the last row Down stays where it is; it does not wrap round to the first.
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(current(), "/L/e.plist");
  // These keys must leave the current row as it is. They are tried on the last row, from which a
  // step down would not show.
  for (const Qt::Key key :
       {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Return, Qt::Key_Delete}) {
    QTest::keyClick(&list, key);
    EXPECT_EQ(current(), "/L/e.plist") << key;
  }
  QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(current(), "/L/d.plist");
  // The rows' own look has to follow the model: the new row is drawn as chosen and the old one no
  // longer is.
  EXPECT_TRUE(view_->column()->row("/L/d.plist")->chosen());
  EXPECT_FALSE(view_->column()->row("/L/e.plist")->chosen());
}

// Tab goes as the eye does: the filter, the list, then the chosen item's detail.
TEST_F(StartupViewTest, TabReachesTheChipsTheListAndThenTheDetail) {
  publish(fiveEntries());
  QCoreApplication::processEvents();
  std::vector<QWidget*> stops;
  QWidget& window = *view_->window();
  // Qt's focus chain is a ring, so the walk ends when it is back at the window. It also holds
  // widgets that Tab skips; testing the TabFocus bit and visibility leaves the real stops.
  for (QWidget* at = window.nextInFocusChain(); at != &window; at = at->nextInFocusChain())
    if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(&window)) stops.push_back(at);
  // A widget that isn't found gives stops.end(), which is after every stop. So once `detail` is
  // known to be found, a missing picker or list makes one of the comparisons below fail as well.
  const auto chips = std::ranges::find(stops, &view_->column()->chips());
  const auto list = std::ranges::find(stops, &view_->column()->list());
  const auto detail = std::ranges::find_if(
      stops, [&](const QWidget* stop) { return view_->detail()->isAncestorOf(stop); });
  ASSERT_NE(detail, stops.end()) << "the detail has buttons";
  EXPECT_LT(chips, list);
  EXPECT_LT(list, detail);
}

TEST_F(StartupViewTest, AnEmptyFilterShowsNoneMatchTheFooterAndThePlaceholder) {
  StartupList list = fiveEntries();
  // Keeps entry a alone, which is normal, so the look filter set below has nothing to show.
  list.entries.resize(1);
  publish(list);
  model_->setFilter(Filter::look);
  QCoreApplication::processEvents();
  QStringList texts;
  for (auto* child : view_->column()->findChildren<QWidget*>())
    if (auto* text = dynamic_cast<crandle::ui::PlainText*>(child)) texts << text->text();
  EXPECT_TRUE(texts.contains("Nothing here matches"));
  EXPECT_TRUE(texts.contains(QString::fromStdString(Words::loginItemsElsewhere())));
  // With no row to show, the right side holds an EmptyState in place of an ItemDetail.
  auto* placeholder = dynamic_cast<crandle::ui::EmptyState*>(view_->detail());
  ASSERT_NE(placeholder, nullptr);
  // The children are collected once before the loop, so the click must not rebuild the column
  // while the loop still goes through them. A count of exactly 1 shows that there is one such
  // button and that it calls the model once.
  for (auto* child : view_->column()->findChildren<QWidget*>()) {
    auto* button = dynamic_cast<crandle::ui::PillButton*>(child);
    if (button && button->text() == QString::fromStdString(Words::openLoginItems()))
      QTest::mouseClick(button, Qt::LeftButton);
  }
  EXPECT_EQ(loginItemsOpened_, 1);
}

// Where nothing can open the Mac's own Login Items, the footer keeps its line and offers no
// button for them.
TEST_F(StartupViewTest, WithoutTheMacsLoginItemsTheFooterOffersNoButton) {
  // Cleared before the first list, while there is no column yet, so the footer is first made
  // without a way to open Login Items.
  model_->system.mac.openLoginItems = nullptr;
  publish(fiveEntries());
  ASSERT_NE(view_->column(), nullptr);
  QStringList texts;
  for (auto* child : view_->column()->findChildren<QWidget*>()) {
    if (auto* text = dynamic_cast<crandle::ui::PlainText*>(child)) texts << text->text();
    auto* button = dynamic_cast<crandle::ui::PillButton*>(child);
    EXPECT_FALSE(button && button->text() == QString::fromStdString(Words::openLoginItems()));
  }
  EXPECT_TRUE(texts.contains(QString::fromStdString(Words::loginItemsElsewhere())));
}

TEST_F(StartupViewTest, RowsReportTheirFramesAndHideWhileArriving) {
  publish(fiveEntries());
  QCoreApplication::processEvents();
  // A reference, not a copy, so the lookups below read the model's own map.
  const auto& frames = model_->motion->rowFrames;
  ASSERT_TRUE(frames.contains("/L/d.plist"));
  StartupRow* row = view_->column()->row("/L/d.plist");
  // The frames are given in the coordinates of the stage's root, not the column's or the scroll
  // area's.
  const QPoint at = row->mapTo(&stage_.root(), QPoint(0, 0));
  EXPECT_EQ(frames.at("/L/d.plist").x, at.x());
  EXPECT_EQ(frames.at("/L/d.plist").y, at.y());
  // Setting `arriving` must hide the face at once: no events are run between the change and the
  // check. The row widget itself stays, and the same pointer is read again after the set is
  // emptied.
  model_->motion->arriving.set({"/L/d.plist"});
  EXPECT_FALSE(row->faceVisible());
  model_->motion->arriving.set({});
  EXPECT_TRUE(row->faceVisible());
  // A view that goes away has to take its rows' frames out of the model, which outlives it;
  // otherwise the motion would find places of rows that no longer exist.
  delete view_;
  EXPECT_TRUE(model_->motion->rowFrames.empty());
}

TEST_F(StartupViewTest, ALongListMakesOnlyTheRowsNearTheScreenAndKeepsThemInPlace) {
  publish(longList(400));
  StartupColumn& column = *view_->column();
  QScrollArea& scroll = column.scroll();
  // Run after each change of scroll or filter. It asks that the rows made have their proper size,
  // that more than three of them touch the viewport, and that fewer than 100 exist at all.
  const auto check = [&](const char* when) {
    const QRect shown(QPoint(0, 0), scroll.viewport()->size());
    int onScreen = 0;
    for (StartupRow* row : column.rows()) {
      // Each row is as tall as its own layout asks, where the card stacks it.
      EXPECT_EQ(row->height(), row->heightForWidth(row->width())) << when << " " << row->id();
      EXPECT_EQ(row->width(), StartupColumn::kWidth) << when;
      // The row's place is mapped to the viewport, so scrolling is already counted in; a row that
      // is partly visible counts too.
      if (QRect(row->mapTo(scroll.viewport(), QPoint(0, 0)), row->size()).intersects(shown))
        ++onScreen;
    }
    EXPECT_GT(onScreen, 3) << when;
    EXPECT_LT(column.rows().size(), 100u) << when << ": only the rows near the screen";
  };
  check("at the top");
  EXPECT_EQ(column.row("/L/1399.plist"), nullptr);

  // Rows stand one under the other, a hairline between them, in the list's order.
  StartupRow* first = column.row("/L/1000.plist");
  StartupRow* second = column.row("/L/1001.plist");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The second row starts one pixel below the first row's end, the height of the hairline. For
  // example, a row at y 100 that is 60 high puts the next at 161.
  EXPECT_EQ(second->mapTo(&column, QPoint(0, 0)).y(),
            first->mapTo(&column, QPoint(0, 0)).y() + first->height() + 1);

  // Ctrl+Down chooses the last row: it is made, chosen and scrolled into view.
  QWidget& list = column.list();
  // From here on `first` must not be used: its row is gone once the view is at the end of the
  // list, as the check for 1000 below shows.
  list.setFocus();
  QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(current(), "/L/1399.plist");
  StartupRow* last = column.row("/L/1399.plist");
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(last->chosen());
  EXPECT_TRUE(last->isVisible());
  const QRect lastFrame(last->mapTo(scroll.viewport(), QPoint(0, 0)), last->size());
  // The whole of the last row must be in the viewport, not just a part of it.
  EXPECT_TRUE(scroll.viewport()->rect().contains(lastFrame));
  EXPECT_EQ(column.row("/L/1000.plist"), nullptr) << "far off screen";
  check("at the bottom");
  // Frames follow the rows that exist: the row just made has one, and the row that was dropped has
  // left none behind.
  EXPECT_TRUE(model_->motion->rowFrames.contains("/L/1399.plist"));
  EXPECT_FALSE(model_->motion->rowFrames.contains("/L/1000.plist"));

  // Another filter keeps the row it still shows, the same widget, and the scroll stays put.
  StartupRow* kept = column.row("/L/1398.plist");  // `suspicious`: it needs a look
  ASSERT_NE(kept, nullptr);
  model_->setFilter(Filter::look);
  QCoreApplication::processEvents();
  // The pointer must be the same, so the row was kept and not made anew with the same id.
  EXPECT_EQ(column.row("/L/1398.plist"), kept);
  EXPECT_EQ(column.row("/L/1397.plist"), nullptr) << "not a look entry";
  check("needing a look");
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()), "startup-long-list");

  // Scrolled back to the top one page at a time, every page shows its rows.
  QScrollBar* bar = scroll.verticalScrollBar();
  // setValue() stops at the bar's minimum, so the last step ends at exactly 0 even when less than
  // a page is left: 30 less a page of 500 gives 0, not −470. Events run before each check so that
  // the rows for the new place can be made.
  while (bar->value() > 0) {
    bar->setValue(bar->value() - bar->pageStep());
    QCoreApplication::processEvents();
    check("scrolling up");
  }
  // The filter still applies at the top, so the first row there is 1002, the first suspicious one;
  // 1000 is normal and 1001 unusual.
  EXPECT_NE(column.row("/L/1002.plist"), nullptr);
}

TEST_F(StartupViewTest, TheFirstRowOfAGroupIsScrolledIntoViewWithItsHeading) {
  publish(longList(400));
  StartupColumn& column = *view_->column();
  QScrollArea& scroll = column.scroll();
  // True when the first visible label with this heading lies wholly inside the viewport, and false
  // when there is no such label. Case is ignored because the label shows its text in capitals.
  const auto headingShown = [&](StartupList::When when) {
    const QString heading = QString::fromStdString(groupHeading(when));
    for (QWidget* child : scroll.widget()->findChildren<QWidget*>()) {
      const auto* label = dynamic_cast<const crandle::ui::SectionLabel*>(child);
      if (label == nullptr || !label->isVisible() ||
          label->shownText().compare(heading, Qt::CaseInsensitive) != 0)
        continue;
      const QRect frame(label->mapTo(scroll.viewport(), QPoint(0, 0)), label->size());
      return scroll.viewport()->rect().contains(frame);
    }
    return false;
  };
  QWidget& list = column.list();
  list.setFocus();
  // Goes to the far end and back, so that the first row is reached by a key and isn't just current
  // from the start.
  QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
  QTest::keyClick(&list, Qt::Key_Up, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(current(), "/L/1000.plist");
  EXPECT_TRUE(headingShown(StartupList::When::thisWeek));
  // Up from the second row of a group lower down, the view scrolling up to its first.
  QTest::keyClick(&list, Qt::Key_Down, Qt::ControlModifier);
  crandle::ListSelection<std::string> rows = *model_->rows;
  // Makes the row that is 32 days old current while the last row was. The view follows only as far
  // as that row, which leaves the group's heading out of sight.
  rows.set("/L/1032.plist");
  model_->rows.set(std::move(rows));
  QCoreApplication::processEvents();
  // Without this the final check would prove nothing, as the heading might have been in view all
  // along.
  ASSERT_FALSE(headingShown(StartupList::When::earlier));
  QTest::keyClick(&list, Qt::Key_Up);
  QCoreApplication::processEvents();
  EXPECT_EQ(current(), "/L/1031.plist");
  // Row 1031 is current now, and its heading has come into view along with it.
  EXPECT_TRUE(headingShown(StartupList::When::earlier));
}

TEST_F(StartupViewTest, EntriesSharingAnIdShowOneRowWithNoGapOrStrayRow) {
  // Two entries of one id, as two items of one place had before each got its own.
  StartupList list{};
  list.now = base::Date(kListNow);
  // Ages of one to four days keep all the entries in one group, so no heading comes between the
  // rows measured below. The two that share an id differ in level, which tells them apart.
  list.entries = {listed("/L/a.plist", Level::normal, kListDay),
                  listed("/L/hooks.plist", Level::unusual, 2 * kListDay),
                  listed("/L/hooks.plist", Level::normal, 3 * kListDay),
                  listed("/L/z.plist", Level::normal, 4 * kListDay)};
  // The second round publishes the same list over rows that already exist, where a row kept from
  // the first could be left behind.
  for (int round = 0; round < 2; ++round) {
    publish(list);
    StartupColumn& column = *view_->column();
    EXPECT_EQ(column.rows().size(), 3u) << round;
    int shown = 0;
    // This counts the rows in the widget tree, not those column.rows() reports, so a row the
    // column had lost track of would show up here.
    for (StartupRow* row : column.findChildren<StartupRow*>()) shown += row->isVisible();
    EXPECT_EQ(shown, 3) << round << ": no row left over";
    StartupRow* hooks = column.row("/L/hooks.plist");
    StartupRow* after = column.row("/L/z.plist");
    ASSERT_NE(hooks, nullptr);
    ASSERT_NE(after, nullptr);
    // The badge is that of the unusual entry, 2 days old, and not of the normal one, 3 days old,
    // which comes after it.
    EXPECT_EQ(hooks->badge().look().text, badgeLook(Level::unusual, false).text)
        << "the first listed stands";
    // The next row starts right after the hairline, so the entry that isn't shown takes no height
    // either.
    EXPECT_EQ(after->mapTo(&column, QPoint(0, 0)).y(),
              hooks->mapTo(&column, QPoint(0, 0)).y() + hooks->height() + 1)
        << round;
  }
}

TEST_F(StartupViewTest, ATappedChipSetsTheFilterAndStays) {
  publish(fiveEntries());
  crandle::ui::ChipPicker& chips = view_->column()->chips();
  const auto rects = chips.chipRects();
  // Chip 0 stands for all entries and chip 1 for those that need a look. The same rectangles serve
  // for the second click below, which holds because the picker stays and its labels don't change.
  QTest::mouseClick(&chips, Qt::LeftButton, {}, rects[1].center().toPoint());
  EXPECT_EQ(*model_->filter, Filter::look);
  // The current row is already right before any events are run, so the model changes it together
  // with the filter.
  EXPECT_EQ(current(), "/L/b.plist");
  QCoreApplication::processEvents();
  EXPECT_EQ(&view_->column()->chips(), &chips) << "the counts did not change";
  EXPECT_EQ(chips.selection(), "look");
  QTest::mouseClick(&chips, Qt::LeftButton, {}, rects[0].center().toPoint());
  EXPECT_EQ(*model_->filter, Filter::all);

  // A new list with other counts takes a new picker; the old one goes on a later turn.
  StartupList fewer = fiveEntries();
  fewer.entries.pop_back();
  publish(fewer);
  // `chips` still refers to the old picker; only its address is compared here, and nothing is read
  // from it.
  EXPECT_NE(&view_->column()->chips(), &chips);
  // Taking e away leaves four of the five entries, and the first chip's label gives the new count.
  EXPECT_EQ(view_->column()->chips().options()[0].label, "All 4");
}

// An installed app that owns an item, which the detail can hand off.
Owner editorApp() {
  return Owner{.kind = Owner::Kind::app,
               .name = "My Editor",
               .bundleID = "com.editor",
               .path = rimvale::ItemPath("/Applications/My Editor.app"),
               .how = Owner::How::inside};
}

TEST_F(StartupViewTest, TheDetailsButtonsCallTheModel) {
  StartupList list = fiveEntries();
  for (const char* path : {"/L/f.plist", "/L/g.plist"}) {
    StartupEntry same = listed(path, Level::unusual, 2 * kListDay, false);
    // Entries f and g get the program of entry 3, which is d, so three items are alike. They have
    // no owner while d gets one below, and the button still counts all three.
    same.item.program = list.entries[3].item.program;
    list.entries.push_back(same);
  }
  list.entries[3].item.owner = editorApp();
  publish(list);
  auto* detail = dynamic_cast<ItemDetail*>(view_->detail());
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->entry().id(), "/L/d.plist");
  ASSERT_NE(detail->thisIsMine(), nullptr);
  ASSERT_NE(detail->trustLikeThis(), nullptr);
  EXPECT_EQ(detail->trustLikeThis()->text(), "Trust All 3 Like This");
  ASSERT_NE(detail->openInRimvale(), nullptr);
  QTest::mouseClick(detail->openInRimvale(), Qt::LeftButton);
  // Comparing the whole list shows that one address was opened and no more. The space in the app's
  // path is written as %20, while the slashes stay.
  EXPECT_EQ(system.opened,
            std::vector<std::string>{"quodlane-rimvale://app?path=/Applications/My%20Editor.app"});
  QTest::mouseClick(detail->thisIsMine(), Qt::LeftButton);
  ASSERT_TRUE(*model_->trustAsk);
  // This button asks about the item shown alone, not about the three that are alike.
  EXPECT_EQ((*model_->trustAsk)->entries.size(), 1u);
  crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()), "startup-detail");
}

// Where this computer has no tool that removes apps, the detail offers no hand-off to it.
TEST_F(StartupViewTest, WithoutTheSiblingToolNoHandOffIsOffered) {
  // Set before the list is published, so the detail is made without the tool. The owner is the
  // same app as in the test before, so the missing button comes from this setting.
  system.sibling = false;
  StartupList list = fiveEntries();
  list.entries[3].item.owner = editorApp();
  publish(list);
  auto* detail = dynamic_cast<ItemDetail*>(view_->detail());
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->entry().id(), "/L/d.plist");
  EXPECT_EQ(detail->openInRimvale(), nullptr);
  EXPECT_TRUE(system.opened.empty());
}

TEST_F(StartupViewTest, AChangedFileOffersItsNewVersionAndAHoldThatWaitsForTheQueue) {
  StartupEntry changed = listed("/L/d.plist", Level::unusual, 2 * kListDay);
  // The entry counts as trusted, but its file has changed since, so the detail offers to trust the
  // new version in place of the first-time button, which is absent.
  changed.trust = TrustedItem{};
  changed.pinState = PinState::changed(rimvale::ItemPath("/opt/x/d.plist"), std::nullopt);
  // Made directly from the entry, without a list, a column or a selection.
  ItemDetail detail(model_, changed);
  ASSERT_NE(detail.trustNewVersion(), nullptr);
  ASSERT_NE(detail.holdButton(), nullptr);
  EXPECT_EQ(detail.thisIsMine(), nullptr);
  EXPECT_TRUE(detail.holdButton()->isEnabled());
  // No events are run between these changes and the checks, so the button has to follow the model
  // at once, in both directions.
  model_->holdingBusy.set(true);
  EXPECT_FALSE(detail.holdButton()->isEnabled());
  model_->holdingBusy.set(false);
  EXPECT_TRUE(detail.holdButton()->isEnabled());
  // A read-only Mac: unavailable ahead, with the reason as its help text.
  model_->macReadOnly.set(true);
  EXPECT_FALSE(detail.holdButton()->isEnabled());
  EXPECT_EQ(detail.holdButton()->toolTip().toStdString(), Words::macReadOnly());
  // When the Mac can be written to again, the help text must go too, or it would give a reason
  // that no longer holds.
  model_->macReadOnly.set(false);
  EXPECT_TRUE(detail.holdButton()->isEnabled());
  EXPECT_TRUE(detail.holdButton()->toolTip().isEmpty());

  // Three things change at once while the trust and the changed pin state stay, so the checks
  // below hold for the combination. The second detail is made from the altered entry.
  changed.worked.level = Level::known;
  changed.item.kind = StartupItem::Kind::cron;
  changed.item.programExists = false;
  ItemDetail known(model_, changed);
  EXPECT_EQ(known.trustNewVersion(), nullptr);
  // The button is still there, since the test reads through the pointer; it is only disabled, as
  // the entry says its program doesn't exist.
  EXPECT_FALSE(known.showInFinder()->isEnabled());
  for (const auto& [title, value] : known.facts()) EXPECT_NE(title, "Settings file");
}

}  // namespace
}  // namespace tarvik::screens
