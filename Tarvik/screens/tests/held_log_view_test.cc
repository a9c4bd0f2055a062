// The Held and Log areas over the real model and a holding folder in a temporary Mac: the
// empty states, the held rows with their expiry, buttons and actions on whole groups, expiry
// each time the area shows, the rows flown back to, and the log's newest 300 with a new entry
// at the top, each drawn light and dark.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "CrandleUI/card.h"
#include "CrandleUI/danger_button.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/date_texts.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/held_workers.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/held/held_row.h"
#include "Tarvik/screens/held/held_view.h"
#include "Tarvik/screens/items/warning_line.h"
#include "Tarvik/screens/log/log_row.h"
#include "Tarvik/screens/log/log_view.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/tests/centred_busy_bar.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using crandle::ui::Ink;
using crandle::ui::Surface;
using crandle::ui::testing::colorOf;
using crandle::ui::testing::over;
using crandle::ui::testing::pixelNear;
using rimvale::ItemPath;

// Seconds in a day, for stepping the model's clock back: half a day is 43,200 seconds.
constexpr double kDay = 86'400;

// Each test runs once per look, over a holding folder in a temporary Mac and a stage of 900 by
// 420. Files are usually held first, straight through the store; then `make` builds the model, and
// `showView` puts a view of it on the stage. Tests that change the model afterwards check that the
// view follows.
class HeldLogViewTest : public ::testing::TestWithParam<AppearanceMatch>,
                        protected tarvik::testing::ModelFixture {
 protected:
  // The stage is built from `background_`, so that member has to be declared before it. The
  // model's source of held files is replaced here, before a test calls `make`, so the model and
  // `holdGroup` work on the same folder.
  HeldLogViewTest()
      : background_(GetParam() == AppearanceMatch::dark ? crandle::ui::Tone{0x1E1E22, 1}
                                                        : crandle::ui::Tone{0xFFFFFF, 1}),
        stage_(QSize(900, 420), GetParam(), background_) {
    testing::useUtc();
    sources.holding = [this](HoldingStore::Helper helper) {
      return mac.holding().asking(std::move(helper));
    };
  }

  // Holds files made below the Mac's Downloads as one group, `daysAgo` days before now.
  std::vector<HeldItem> holdGroup(const std::vector<std::string>& names, double daysAgo,
                                  std::vector<std::string> why = {}) {
    // All names go into one call of `hold`, which makes them one group: a button on one row then
    // acts on all of them. A second call makes a second group, with an age of its own.
    std::vector<HoldTarget> targets;
    for (const std::string& name : names) {
      const ItemPath path = mac.path("Users/ann/Downloads/" + name);
      // The file has to exist before it can be held. Its name is part of its text, so no two files
      // of a group have the same content.
      tarvik::testing::writeText(mac.host(path), "#!/bin/sh\n" + name + "\n");
      targets.push_back({.path = path, .seen = std::nullopt, .title = name, .why = why});
    }
    // The hold is dated back from the model's clock, not the computer's, so ages are exact: 27
    // days ago is 2,332,800 seconds before `now`. The items come back in the order of the names,
    // which lets tests use `pair[1]` for the second file.
    return mac.holding().hold(targets, std::nullopt, now->addingSeconds(-daysAgo * kDay)).held;
  }

  // Puts a view over the whole stage and lets the work that its showing starts finish. The stage's
  // root becomes the parent and deletes the view in the end, unless the test deletes it first.
  template <class View>
  View* showView(View* view) {
    view->setParent(&stage_.root());
    view->setGeometry(0, 0, 900, 420);
    stage_.show();
    // `setParent` leaves a widget hidden, so the view has to be shown itself even when the stage
    // already is. Showing is also what makes the Held area delete overdue files, so settings that
    // bear on expiry must be in place before this.
    view->show();
    loop.runUntilIdle();
    return view;
  }

  // Draws the stage and saves the picture, with the look in its name so that the light and the
  // dark run don't overwrite each other. Pending events are handled first, so that layout changes
  // are in the picture.
  QImage shot(const char* name) {
    QCoreApplication::processEvents();
    const QImage image = crandle::ui::testing::render(stage_.root());
    crandle::ui::testing::savePng(
        image, QString(name) + (GetParam() == AppearanceMatch::dark ? "-dark" : "-light"));
    return image;
  }

  // The card shows Surface.card at `point` (the light card's 0.72 lets its own soft shadow
  // through a little).
  ::testing::AssertionResult cardFilled(const QImage& image, QPoint point) const {
    return pixelNear(image, point,
                     over(colorOf(Surface::card().resolve(GetParam())), colorOf(background_)), 6);
  }

  // Members are destroyed from the last to the first: the stage goes first, with the views it
  // owns, while the temporary Mac they were shown over is still there.
  tarvik::testing::TestMac mac;
  crandle::ui::Tone background_;
  crandle::ui::testing::Stage stage_;
};

TEST_P(HeldLogViewTest, EmptyAreasShowTheirEmptyStatesAndNoList) {
  const auto model = make();
  auto* held = showView(new HeldView(model));
  ASSERT_NE(held->emptyState(), nullptr);
  EXPECT_EQ(held->card(), nullptr);
  EXPECT_EQ(held->emptyState()->heading()->text(), "Nothing held");
  EXPECT_EQ(held->emptyState()->line()->text(),
            "When Tarvik holds a file, it waits here. Put Back returns it as it was.");
  EXPECT_EQ(held->emptyState()->button(), nullptr);
  shot("held-empty");
  // Both views have the same parent and the same place, so the first is hidden to keep it out of
  // the second's picture.
  held->hide();

  auto* log = showView(new LogView(model));
  ASSERT_NE(log->emptyState(), nullptr);
  EXPECT_EQ(log->card(), nullptr);
  EXPECT_EQ(log->emptyState()->heading()->text(), "Nothing yet");
  EXPECT_EQ(log->emptyState()->line()->text(),
            "Every check, hold and put back shows here, with its date.");
  shot("log-empty");
}

// Until the start's listing of the held files is back (a volume that does not answer keeps it
// for good), the Held area says it is reading, never "Nothing held" nor a list it read itself on
// the main thread; once the listing is back, it shows what is held.
TEST_P(HeldLogViewTest, TheHeldAreaSaysItIsReadingUntilTheStartsListingIsBack) {
  // The same steps with nothing held and with a group of two. While the listing is out the area
  // must look the same in both; only afterwards may they differ.
  const std::vector<std::vector<std::string>> heldBefore{{}, {"a.sh", "b.sh"}};
  for (const std::vector<std::string>& names : heldBefore) {
    SCOPED_TRACE(names.size());
    tarvik::testing::HeldWorkers listing;
    // Set before `make`, so the model's listing goes to these workers, which keep it until
    // `runAll`. The area can then be looked at while the answer is still out.
    runsOn = &listing;
    // Held straight through the store, so the files are in the folder before the model exists and
    // only the listing can tell the model about them.
    if (!names.empty()) holdGroup(names, 2);
    const auto model = make();
    model->settleHeldAtStart();
    // The view is owned here and not left to the stage, so it is gone before the model and the
    // workers of this turn, and the next turn starts with an empty stage.
    std::unique_ptr<HeldView> held(showView(new HeldView(model)));
    EXPECT_TRUE(testing::showsCentredBusyBar(held->busyBar(), ListArea::kBusyWidth,
                                             "Reading what Tarvik holds"));
    EXPECT_EQ(held->emptyState(), nullptr);
    EXPECT_EQ(held->card(), nullptr);
    if (names.empty()) shot("held-reading");

    // Two steps: the workers do the listing, then the loop brings its result back to the model.
    // The view replaces the busy bar only after the second.
    listing.runAll();
    loop.runUntilIdle();
    EXPECT_EQ(held->busyBar(), nullptr);
    if (names.empty()) {
      ASSERT_NE(held->emptyState(), nullptr);
      EXPECT_EQ(held->emptyState()->heading()->text(), "Nothing held");
    } else {
      ASSERT_NE(held->card(), nullptr);
      EXPECT_EQ(held->list().numberOfRows(), 2);
    }
  }
}

// Where this account may not open the holding folder (a Mac volume keeps its owners), the Held
// area names it and how to open it in the place of "Nothing held"; what was listed still shows.
TEST_P(HeldLogViewTest, AHoldingFolderThisAccountMayNotOpenIsNamedInThePlaceOfTheEmptyState) {
  const auto model = make();
  std::unique_ptr<HeldView> held(showView(new HeldView(model)));
  ASSERT_NE(held->emptyState(), nullptr);
  EXPECT_EQ(held->warning(), nullptr);

  // The area follows this value at once: the warning is looked for without running the loop. The
  // folder is given by its path on the Mac, which is also how the warning names it.
  model->heldUnopened.set(mac.path("Users/ann/Library/Application Support/com.test.tarvik/Held"));
  ASSERT_NE(held->warning(), nullptr);
  EXPECT_EQ(held->warning()->words(),
            "Tarvik couldn't open the folder of this Mac that Held is kept in, so what it holds "
            "isn't listed: /Users/ann/Library/Application Support/com.test.tarvik/Held. Mount the "
            "volume with its owner mapped to you: see Looking at a Mac volume.");
  EXPECT_EQ(held->emptyState(), nullptr);
  EXPECT_EQ(held->card(), nullptr);
  // The stage is 420 high, so the warning has to start above 105.
  EXPECT_LT(held->warning()->geometry().top(), held->height() / 4) << "at the top";
  shot("held-unopened");

  // With the folder no longer reported, the empty state has to come back, since still nothing is
  // held.
  model->heldUnopened.set(std::nullopt);
  EXPECT_EQ(held->warning(), nullptr);
  ASSERT_NE(held->emptyState(), nullptr);
}

// The pixels of the empty state's symbol square drawn in Ink.onAccent over the tile's accent
// (its colour on the same line, just inside the tile's edge), as a mask.
std::vector<bool> symbolInk(const QImage& image, const crandle::ui::EmptyState& empty,
                            AppearanceMatch look) {
  const QColor ink = colorOf(Ink::onAccent().resolve(look));
  // The picture is of the whole window while the tile's rectangle is in the empty state's own
  // coordinates, so it is moved by the place of the empty state in the window.
  const QPoint offset = empty.mapTo(empty.window(), QPoint(0, 0));
  const QRectF tile = empty.tileRect().translated(offset);
  const QPoint centre = tile.center().toPoint();
  // A square of 26 by 26 pixels about the centre, from 13 before it to 12 after it: 676 entries in
  // the mask, row by row.
  const QRect square(centre - QPoint(13, 13), QSize(26, 26));
  std::vector<bool> mask;
  for (int y = square.top(); y <= square.bottom(); ++y) {
    // The accent is read anew on each line, three pixels inside the tile's left edge, so a tile
    // whose colour changes from top to bottom is still compared with the right one.
    const QColor accent = image.pixelColor(static_cast<int>(tile.left()) + 3, y);
    for (int x = square.left(); x <= square.right(); ++x)
      mask.push_back(pixelNear(image, QPoint(x, y), over(ink, accent), 12));
  }
  return mask;
}

TEST_P(HeldLogViewTest, TheEmptyStatesDrawTheirOwnSymbolsOnTheAccentTile) {
  const auto model = make();
  auto* held = showView(new HeldView(model));
  ASSERT_NE(held->emptyState(), nullptr);
  const QImage heldImage = shot("held-empty-symbol");
  const std::vector<bool> lock = symbolInk(heldImage, *held->emptyState(), GetParam());
  held->hide();
  auto* log = showView(new LogView(model));
  ASSERT_NE(log->emptyState(), nullptr);
  const QImage logImage = shot("log-empty-symbol");
  const std::vector<bool> list = symbolInk(logImage, *log->emptyState(), GetParam());

  const auto inked = [](const std::vector<bool>& mask) { return std::ranges::count(mask, true); };
  EXPECT_GT(inked(lock), 40) << "the lock is drawn in the ink on the accent";
  EXPECT_GT(inked(list), 40) << "the list is drawn in the ink on the accent";
  // Of 676 pixels fewer than 507 may be ink. Without this upper bound a tile filled with the ink
  // would pass the two checks above.
  EXPECT_LT(inked(lock), static_cast<long>(lock.size()) * 3 / 4) << "a symbol, not a filled square";
  // Both masks have the same size and order, so this compares the two drawings pixel by pixel.
  EXPECT_NE(lock, list) << "each area has its own symbol";
}

TEST_P(HeldLogViewTest, HeldRowsReadTheirFilesAndExpiry) {
  // Two reasons are given to see which one the row shows; the pair below gets none, so its rows
  // have no line for a reason.
  const std::vector<HeldItem> fresh = holdGroup({"fresh.sh"}, 0.5, {"Shlayer", "Adload"});
  const std::vector<HeldItem> pair = holdGroup({"a.sh", "b.sh"}, 27);
  const auto model = make();
  auto* view = showView(new HeldView(model));
  ASSERT_EQ(view->emptyState(), nullptr);
  ASSERT_EQ(model->held->size(), 3u);
  ASSERT_EQ(view->list().numberOfRows(), 3);

  HeldRow* newest = view->list().rowOf(fresh[0].id);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->title().text(), "fresh.sh");
  EXPECT_EQ(newest->from(), QString::fromStdString("From /Users/ann/Downloads"));
  EXPECT_TRUE(newest->why().isVisibleTo(newest));
  EXPECT_EQ(newest->why().text(), "Shlayer");
  // Files are held for 30 days and a part of a day counts as a whole one: after half a day 29.5
  // days are left, shown as 30. The pair, held 27 days ago, has 3 left.
  EXPECT_EQ(newest->expiry().text(), "Deleted in 30 days");
  // A divider is drawn above a row, so the first row has none and the others do.
  EXPECT_FALSE(newest->hasDivider());
  HeldRow* old = view->list().rowOf(pair[1].id);
  ASSERT_NE(old, nullptr);
  EXPECT_FALSE(old->why().isVisibleTo(old));
  EXPECT_EQ(old->expiry().text(), "Deleted in 3 days");
  EXPECT_TRUE(old->hasDivider());
  EXPECT_LT(old->height(), newest->height()) << "no reason, no third line";
  // The button reads the same on every row, so its description names the file for a screen reader.
  EXPECT_EQ(old->putBack().accessibleDescription(), "b.sh");

  const QImage image = shot("held-list");
  const QPoint row = old->mapTo(&stage_.root(), QPoint(0, 0));
  // Six pixels from the row's left edge there is only card, no text. The capsule below is likewise
  // sampled six pixels in, before its label starts.
  EXPECT_TRUE(cardFilled(image, QPoint(row.x() + 6, row.y() + old->height() / 2)));
  const QWidget& capsule = old->deleteForGood();
  const QPoint danger = capsule.mapTo(&stage_.root(), QPoint(6, capsule.height() / 2));
  EXPECT_TRUE(pixelNear(image, danger, colorOf(Ink::danger().resolve(GetParam())), 4));

  EXPECT_EQ(model->motion->rowFrames.size(), 3u) << "every row on screen reports its frame";
  // Frames are kept by the text of the item's id, in the coordinates of the window and not of the
  // list, so they are compared with the row's place on the stage.
  const crandle::ui::WindowRect frame = model->motion->rowFrames.at(pair[1].id.text());
  EXPECT_EQ(frame.y, row.y());
  EXPECT_EQ(frame.height, old->height());
}

// A name of 500 characters with no place to break, and a long reason: three lines and two at
// most, as in a Startup row, each cut at its end with the whole text in its tooltip.
TEST_P(HeldLogViewTest, ALongNameAndReasonKeepTheirRowToFiveLines) {
  // The row stands alone, with no list or view, so its height at a given width can be asked for
  // directly.
  HeldRow row(nullptr, {});
  HeldRowLook look;
  look.title = std::string(500, 'x');
  look.from = "From /Users/ann/Downloads";
  // The first word of 60 letters is followed by one of 300, so the reason has one place to break
  // and still far too much text for two lines.
  look.why = std::string(60, 'y') + " " + std::string(300, 'z');
  // The held item is only there because `fill` needs one; the long texts come from `look`.
  row.fill(holdGroup({"long.sh"}, 1).front(), look, 0, false, false);
  for (const int width : {200, 400}) {
    EXPECT_EQ(row.title().lines(width).size(), 3u);
    EXPECT_TRUE(row.title().isCut(width));
    EXPECT_EQ(row.why().lines(width).size(), 2u);
    EXPECT_TRUE(row.why().isCut(width));
  }
  EXPECT_LT(row.heightAt(400), 200);
}

TEST_P(HeldLogViewTest, KeptFilesSayTheyAreKeptAndNothingExpires) {
  holdGroup({"ancient.sh"}, 40);
  holdGroup({"fresh.sh"}, 1);
  const auto model = make();
  TarvikSettings settings = *model->settings;
  // Set before the view is shown, because showing it is what deletes overdue files. The file of 40
  // days ago is past the 30 days and would be gone otherwise.
  settings.keepHeld = true;
  model->setSettings(settings);
  auto* view = showView(new HeldView(model));
  ASSERT_EQ(model->held->size(), 2u) << "nothing expired while held files are kept";
  for (const HeldItem& item : *model->held) {
    HeldRow* row = view->list().rowOf(item.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->expiry().text(), "Kept until you delete it");
  }
}

TEST_P(HeldLogViewTest, EachShowingDeletesTheFilesWhoseTimeIsUp) {
  holdGroup({"due.sh"}, 31);
  holdGroup({"fresh.sh"}, 1);
  const auto model = make();
  // This first showing already deletes the file of 31 days ago and writes that to the log; the one
  // held a day ago stays.
  auto* view = showView(new HeldView(model));
  ASSERT_EQ(model->held->size(), 1u);
  EXPECT_EQ(model->held->front().title, "fresh.sh");
  EXPECT_EQ(model->log->front().kind, LogEntry::Kind::deleted);

  // Held through the store while the view is up, so the model learns of it only when it reads the
  // folder again.
  holdGroup({"later.sh"}, 35);
  view->hide();
  EXPECT_EQ(model->log->size(), 1u) << "hiding reads nothing";
  view->show();
  EXPECT_EQ(model->held->size(), 1u) << "shown again, the new overdue file goes";
  // The model's list has one file before and after, as it never listed the new one. The second log
  // entry is what proves that the overdue file was found and deleted.
  EXPECT_EQ(model->log->size(), 2u);
}

TEST_P(HeldLogViewTest, BusyHoldingDisablesEveryButtonUntilTheQueueEmpties) {
  holdGroup({"a.sh"}, 1);
  holdGroup({"b.sh"}, 2);
  const auto model = make();
  auto* view = showView(new HeldView(model));
  // The flag is set by hand and nothing is really queued, so what is tested is only that the
  // buttons follow it, both ways.
  model->holdingBusy.set(true);
  for (const HeldItem& item : *model->held) {
    HeldRow* row = view->list().rowOf(item.id);
    EXPECT_FALSE(row->putBack().isEnabled());
    EXPECT_FALSE(row->deleteForGood().isEnabled());
  }
  model->holdingBusy.set(false);
  for (const HeldItem& item : *model->held) {
    EXPECT_TRUE(view->list().rowOf(item.id)->putBack().isEnabled());
    EXPECT_TRUE(view->list().rowOf(item.id)->deleteForGood().isEnabled());
  }
}

TEST_P(HeldLogViewTest, DeleteForGoodAsksAboutTheWholeGroupAndPutBackReturnsIt) {
  const std::vector<HeldItem> pair = holdGroup({"a.sh", "b.sh"}, 2);
  const std::vector<HeldItem> single = holdGroup({"c.sh"}, 1);
  const auto model = make();
  auto* view = showView(new HeldView(model));
  ASSERT_EQ(view->list().numberOfRows(), 3);

  // The click is on one row of the pair, but the question has to count both files. It is only put
  // in `confirming`; deleting starts when its `run` is called.
  QTest::mouseClick(&view->list().rowOf(pair[0].id)->deleteForGood(), Qt::LeftButton);
  ASSERT_TRUE(*model->confirming);
  EXPECT_EQ((*model->confirming)->count, 2);
  EXPECT_EQ((*model->confirming)->title, "Delete 2 held files for good?");
  EXPECT_TRUE((*model->confirming)->returnConfirms);
  EXPECT_EQ(model->held->size(), 3u) << "nothing goes before the answer";
  (*model->confirming)->run();
  loop.runUntilIdle();
  ASSERT_EQ(model->held->size(), 1u);
  EXPECT_EQ(view->list().numberOfRows(), 1);
  EXPECT_FALSE(view->list().rowOf(single[0].id)->hasDivider()) << "the first row again";

  // No main window is up to report where its tiles are, so the frames are set by hand before the
  // flight starts.
  for (const Area area : {Area::scan, Area::startup})
    model->motion->tileFrames[area] = crandle::ui::WindowRect{0, 0, 40, 40};
  QTest::mouseClick(&view->list().rowOf(single[0].id)->putBack(), Qt::LeftButton);
  loop.runUntilIdle();
  EXPECT_TRUE(model->held->empty());
  EXPECT_TRUE(std::filesystem::exists(mac.host(single[0].original).string()));
  EXPECT_NE(view->emptyState(), nullptr);
  // The flight needs the frame of a row that is about to go. So the flight is recorded first, and
  // the frame is dropped only when the events below are handled; the other order would leave it
  // nowhere to start.
  EXPECT_EQ(model->motion->flights->size(), 1u) << "the face leaves from the row that went";
  QCoreApplication::processEvents();
  EXPECT_TRUE(model->motion->rowFrames.empty()) << "then the row's frame goes";
}

// What stands in a held file's way is said on its row, with what can be done instead; an entry
// that is no held item is listed with what it is. Nothing moves until a button is pressed.
TEST_P(HeldLogViewTest, RowsThatCannotGoBackSayWhyAndOfferWhatCanBeDone) {
  const HeldItem gone = holdGroup({"gone.sh"}, 1)[0];
  const HeldItem taken = holdGroup({"taken.sh"}, 2)[0];
  // Only the copy inside the item's folder is removed. The folder and the record in it stay, so
  // the item is still listed.
  std::filesystem::remove(mac.host(mac.holding().itemFolder(gone.id)).string() + "/item");
  // Another file now has the place this one came from, so it can't go back under its own name
  // without replacing that file.
  tarvik::testing::writeText(mac.host(taken.original), "someone else");
  // Put directly into the holding folder, with no record, so it is listed as a stray and not as a
  // held item.
  const ItemPath stray = mac.holding().folder.appending("notes.txt");
  tarvik::testing::writeText(mac.host(stray), "not held");
  const auto model = make();
  auto* view = showView(new HeldView(model));
  model->expireHeldItems();
  loop.runUntilIdle();
  ASSERT_EQ(view->list().numberOfRows(), 3);

  HeldRow* goneRow = view->list().rowOf(gone.id);
  ASSERT_NE(goneRow, nullptr);
  const std::string folder = mac.holding().itemFolder(gone.id).string();
  EXPECT_EQ(goneRow->why().text().toStdString(),
            "Its held copy is gone, and its record is kept. It was in " + folder + ".");
  EXPECT_EQ(goneRow->putBack().text(), "Show in Folder");
  EXPECT_TRUE(goneRow->deleteForGood().isVisibleTo(goneRow));
  QTest::mouseClick(&goneRow->putBack(), Qt::LeftButton);
  ASSERT_FALSE(system.revealed.empty());
  // The same button now shows the item's folder instead of moving anything; the last request has
  // to name that folder alone.
  EXPECT_EQ(system.revealed.back(), std::vector{ItemPath(folder)});

  HeldRow* takenRow = view->list().rowOf(taken.id);
  ASSERT_NE(takenRow, nullptr);
  EXPECT_EQ(takenRow->putBack().text(), "Put Back Beside");
  const QImage image = shot("held-problems");
  (void)image;
  QTest::mouseClick(&takenRow->putBack(), Qt::LeftButton);
  loop.runUntilIdle();
  // The name gets its addition before the extension, so `taken.sh` comes back as `taken (put
  // back).sh` beside the file that has its place.
  const ItemPath beside = taken.original.parent().appending("taken (put back).sh");
  EXPECT_TRUE(std::filesystem::exists(mac.host(beside).string()));
  // The item whose copy is gone is still held. With the stray, which isn't counted among the held
  // items, that makes the two rows checked next.
  EXPECT_EQ(model->held->size(), 1u);

  ASSERT_EQ(view->list().numberOfRows(), 2);
  // A stray has no held item's id to look its row up by. Its row is the last, so it is taken from
  // the end of the cells on screen.
  const auto* strayRow = dynamic_cast<HeldRow*>(view->list().cellsOnScreen().rbegin()->second);
  ASSERT_NE(strayRow, nullptr);
  ASSERT_TRUE(strayRow->stray());
  EXPECT_EQ(strayRow->title().text(), "notes.txt");
  EXPECT_EQ(strayRow->why().text(), "Tarvik didn't put this here and has no record of it.");
  EXPECT_FALSE(strayRow->deleteForGood().isVisibleTo(strayRow)) << "nothing deletes it";
  EXPECT_TRUE(std::filesystem::exists(mac.host(stray).string()));
}

TEST_P(HeldLogViewTest, PutBackRowsLeaveUnderTheSnappyMotion) {
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduced" : "full");
    // Both turns share the temporary Mac, and files put back by the first stay in Downloads. The
    // tag keeps the names of the second apart from them.
    const std::string tag = reduce ? "r" : "f";
    const std::vector<HeldItem> pair = holdGroup({tag + "a.sh", tag + "b.sh"}, 2);
    const std::vector<HeldItem> single = holdGroup({tag + "c.sh"}, 1);
    const auto model = make();
    crandle::ui::UiEnv::setReduceMotionOverride(&stage_.root(), reduce);
    auto* view = showView(new HeldView(model));
    // Looks for the picture anywhere below the stage's root, at the moment it is called. None
    // there means no rows are leaving.
    const auto fade = [this] { return stage_.root().findChild<crandle::ui::FadePicture*>(); };
    ASSERT_EQ(fade(), nullptr);

    QTest::mouseClick(&view->list().rowOf(pair[0].id)->putBack(), Qt::LeftButton);
    loop.runUntilIdle();
    ASSERT_EQ(model->held->size(), 1u);
    EXPECT_EQ(view->list().numberOfRows(), 1) << "the list is already the new one";
    // A `QPointer` turns null when its object is deleted, so it can still be tested after the
    // picture is gone.
    QPointer<crandle::ui::FadePicture> leaving = fade();
    ASSERT_TRUE(leaving) << "the two rows leave under the snappy motion";
    const double duration = crandle::ui::Motion::snappyFor(reduce).duration();
    // The stage's clock moves only when told to, so the fade can be stopped partway: after 0.1
    // seconds the picture must be neither opaque nor gone.
    stage_.clock().advance(0.1);
    EXPECT_GT(leaving->opacity(), 0);
    EXPECT_LT(leaving->opacity(), 1);
    // Goes 0.01 seconds past the end in all. With a duration of 0.3, say, this step is 0.21 and
    // the total 0.31.
    stage_.clock().advance(duration - 0.1 + 0.01);
    // `processEvents` doesn't carry out a `deleteLater` at this level, so the deferred deletions
    // are sent by hand; without this the pointer below would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(leaving);

    // Delete for Good takes its rows away at once.
    QTest::mouseClick(&view->list().rowOf(single[0].id)->deleteForGood(), Qt::LeftButton);
    ASSERT_TRUE(*model->confirming);
    (*model->confirming)->run();
    loop.runUntilIdle();
    EXPECT_TRUE(model->held->empty());
    EXPECT_EQ(fade(), nullptr);
    // Deleted here and not left to the stage, so that the next turn has only its own view and no
    // fade or row of this one.
    delete view;
  }
}

TEST_P(HeldLogViewTest, DaysLeftAndLogDatesHaveDigitsOfEqualWidth) {
  // Qt 6.4 has no font-feature call; the caption face itself must have equal-width digits.
  const QFontMetricsF metrics(crandle::ui::qFont(crandle::ui::Fonts::captionText));
  for (char digit = '0'; digit <= '9'; ++digit)
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance('0'))
        << digit << " in "
        << QFontInfo(crandle::ui::qFont(crandle::ui::Fonts::captionText)).family().toStdString();
  // 19 and 12 days ago leave 11 and 18 of the 30 days. The two texts differ only in a 1 and an 8,
  // often the narrowest and a wide digit, so equal widths show that the digits line up.
  const std::vector<HeldItem> ones = holdGroup({"ones.sh"}, 19);
  const std::vector<HeldItem> eights = holdGroup({"eights.sh"}, 12);
  const auto model = make();
  auto* view = showView(new HeldView(model));
  const crandle::ui::PlainText& eleven = view->list().rowOf(ones[0].id)->expiry();
  const crandle::ui::PlainText& eighteen = view->list().rowOf(eights[0].id)->expiry();
  ASSERT_EQ(eleven.text(), "Deleted in 11 days");
  ASSERT_EQ(eighteen.text(), "Deleted in 18 days");
  EXPECT_EQ(eleven.sizeHint().width(), eighteen.sizeHint().width());
}

TEST_P(HeldLogViewTest, ARowFlownBackToIsLaidOutButDrawnEmpty) {
  const std::vector<HeldItem> items = holdGroup({"a.sh"}, 1);
  holdGroup({"b.sh"}, 2);
  const auto model = make();
  auto* view = showView(new HeldView(model));
  HeldRow* row = view->list().rowOf(items[0].id);
  const QRect place = row->geometry();
  // The model names arriving rows by the text of their ids. Only the drawing may change: were the
  // slot to close, the rows below would jump and the flight would have no fixed place to land.
  model->motion->arriving.set({items[0].id.text()});
  EXPECT_TRUE(row->arriving());
  EXPECT_EQ(row->geometry(), place) << "it keeps its slot";
  EXPECT_FALSE(row->putBack().isVisibleTo(row));
  model->motion->arriving.set({});
  EXPECT_FALSE(row->arriving());
  EXPECT_TRUE(row->putBack().isVisibleTo(row));
}

TEST_P(HeldLogViewTest, TheLogListsTheNewest300AndANewEntryTakesTheTop) {
  const auto model = make();
  std::vector<LogEntry> log;
  // One entry a minute, the newest first, and far more than the 300 the view lists. Entries 1 and
  // 2 are then replaced with the same dates, so the order holds.
  for (int i = 0; i < 1000; ++i)
    log.push_back(
        LogEntry::make(LogEntry::Kind::held, now->addingSeconds(-60.0 * i), "file.sh", 1));
  log[1] = LogEntry::make(LogEntry::Kind::watchSkipped, now->addingSeconds(-60), "", 812);
  log[2] = LogEntry::make(LogEntry::Kind::downloadMatched, now->addingSeconds(-120),
                          std::string(300, 'w') + " <img src=x>", 1);
  model->log.set(log);
  auto* view = showView(new LogView(model));
  EXPECT_EQ(view->list().numberOfRows(), 300);

  LogRow* first = view->list().rowOf(log[0].id);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->y(), 0);
  EXPECT_FALSE(first->hasDivider());
  EXPECT_EQ(first->date().width(), LogRow::kDateWidth);
  EXPECT_EQ(first->date().text().toStdString(), dateAndTimeText(log[0].date));
  EXPECT_EQ(view->list().rowOf(log[1].id)->line().text(),
            "812 new files arrived at once. Tarvik checked the first 500. A Quick Scan checks the "
            "rest.");
  const crandle::ui::PlainText& longLine = view->list().rowOf(log[2].id)->line();
  // The 300 letters have no place to break and can't fit in two lines, so the text is cut and ends
  // in an ellipsis, the character 0x2026.
  const QStringList lines = longLine.lines(longLine.width());
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
  const QImage image = shot("log-list");
  EXPECT_TRUE(cardFilled(image, first->mapTo(&stage_.root(), QPoint(6, first->height() / 2))));

  const LogRow* second = view->list().rowOf(log[1].id);
  // Counted before the new entry, to see below that the list reuses its cells. The entry moves
  // every row down by one, yet at most one more cell may be made.
  const int cells = view->list().cellsOfKind(LogRow::kKind);
  model->appendLog(LogEntry::Kind::putBack, "back.sh", 1);
  ASSERT_EQ(view->list().numberOfRows(), 300);
  LogRow* top = view->list().rowOf(model->log->front().id);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->y(), 0);
  EXPECT_EQ(top->line().text(), "Put back back.sh");
  // The same pointer as before: cells belong to entries and not to positions, so the old first row
  // moves down and only gains its divider.
  EXPECT_EQ(view->list().rowOf(log[0].id), first) << "the old first row keeps its cell";
  EXPECT_TRUE(first->hasDivider());
  EXPECT_EQ(view->list().rowOf(log[1].id), second);
  EXPECT_LE(view->list().cellsOfKind(LogRow::kKind), cells + 1);
}

// The line of a matched download opens its finding while it is listed, as the panel's row
// does; other lines, and the line of a finding no longer listed, open nothing.
TEST_P(HeldLogViewTest, TheLineOfAListedDownloadOpensIt) {
  const auto model = make();
  const rimvale::ItemPath file("/Users/u/Downloads/setup.dmg");
  // The one listed finding is `setup.dmg`. The three lines below each differ in one thing: the
  // first has its name and kind, the second names a file not listed, the third has the name but is
  // about a hold.
  model->downloadFindings.set({DownloadFinding{
      .finding = FileFinding{.path = file,
                             .hits = {RuleHit{.rule = "mac_stealer_a", .family = "Stealer"}},
                             .bytes = 10,
                             .partial = false},
      .date = *now,
      .from = std::nullopt}});
  const std::vector<LogEntry> log = {
      LogEntry::make(LogEntry::Kind::downloadMatched, *now, "setup.dmg", 1),
      LogEntry::make(LogEntry::Kind::downloadMatched, now->addingSeconds(-60), "old.dmg", 1),
      LogEntry::make(LogEntry::Kind::held, now->addingSeconds(-120), "setup.dmg", 1),
  };
  model->log.set(log);
  auto* view = showView(new LogView(model, model));
  const std::pair<std::size_t, bool> opens[] = {{0, true}, {1, false}, {2, false}};
  for (const auto& [index, expected] : opens) {
    ASSERT_NE(view->list().rowOf(log[index].id), nullptr);
    EXPECT_EQ(view->list().rowOf(log[index].id)->opens(), expected) << index;
  }
  QTest::mouseClick(view->list().rowOf(log[1].id), Qt::LeftButton);
  // The area is still the one the model starts in, so the click went nowhere.
  EXPECT_EQ(*model->area, Area::status) << "a line with nothing listed opens nothing";
  QTest::mouseClick(view->list().rowOf(log[0].id), Qt::LeftButton);
  loop.runUntilIdle();
  EXPECT_EQ(*model->area, Area::scan);
  ASSERT_NE(model->selectedFinding(), std::nullopt);
  EXPECT_EQ(model->selectedFinding()->path, file);

  // The row is not made again: the same line has to stop opening as soon as its finding leaves the
  // list.
  model->downloadFindings.set({});
  EXPECT_FALSE(view->list().rowOf(log[0].id)->opens());
}

TEST_P(HeldLogViewTest, AListOfOneRowHasACardNoTallerThanTheRow) {
  const auto model = make();
  model->log.set({LogEntry::make(LogEntry::Kind::scanned, *now, "Quick Scan", 46)});
  auto* view = showView(new LogView(model));
  const LogRow* row = view->list().rowOf(model->log->front().id);
  ASSERT_NE(row, nullptr);
  ASSERT_NE(view->card(), nullptr);
  EXPECT_EQ(view->card()->height(), row->height());
}

// A log longer than the area is a stop of the Tab chain and its keys reach every entry; a
// short one that has nothing to scroll to is passed by.
TEST_P(HeldLogViewTest, TheKeyboardReachesAndScrollsALongLog) {
  const auto model = make();
  std::vector<LogEntry> log;
  for (int i = 0; i < 60; ++i)
    log.push_back(
        LogEntry::make(LogEntry::Kind::held, now->addingSeconds(-60.0 * i), "file.sh", 1));
  model->log.set(log);
  auto* view = showView(new LogView(model));
  LogList& list = view->list();
  const QScrollBar& bar = *list.verticalScrollBar();
  // With nothing to scroll, every value below would be 0 and the checks of the keys would pass
  // without testing them.
  ASSERT_GT(bar.maximum(), 0);
  EXPECT_EQ(list.accessibleName(), "Log");
  // Only the active window gives focus to its widgets, and activation may take a moment, so the
  // focus is waited for and not checked at once.
  stage_.root().activateWindow();
  QTest::keyClick(&stage_.root(), Qt::Key_Tab);
  ASSERT_TRUE(crandle::ui::testing::waitFor([&] { return list.hasFocus(); }));

  QTest::keyClick(&list, Qt::Key_End);
  EXPECT_EQ(bar.value(), bar.maximum());
  EXPECT_NE(list.rowOf(log.back().id), nullptr) << "the oldest entry is on screen";
  QTest::keyClick(&list, Qt::Key_PageUp);
  // One page is the bar's own page step, so the expected places follow from the bar at any row
  // height.
  EXPECT_EQ(bar.value(), bar.maximum() - bar.pageStep());
  QTest::keyClick(&list, Qt::Key_Home);
  EXPECT_EQ(bar.value(), 0);
  QTest::keyClick(&list, Qt::Key_PageDown);
  EXPECT_EQ(bar.value(), bar.pageStep());

  // Three entries fit in the area, so once the loop has run the list must stop taking focus, and
  // Tab passes it by.
  model->log.set({log.begin(), log.begin() + 3});
  loop.runUntilIdle();
  EXPECT_EQ(list.focusPolicy(), Qt::NoFocus);
}

TEST_P(HeldLogViewTest, TheMainWindowHostsTheHeldAndLogAreas) {
  const auto model = make();
  // The area is chosen before the window is made, then changed while it exists, so both ways of
  // getting a body are covered. The window needs no stage, as it is never shown.
  model->area.set(Area::held);
  MainView main(model);
  EXPECT_NE(dynamic_cast<HeldView*>(main.body()), nullptr);
  model->area.set(Area::log);
  EXPECT_NE(dynamic_cast<LogView*>(main.body()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Looks, HeldLogViewTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark));

}  // namespace
}  // namespace tarvik::screens
