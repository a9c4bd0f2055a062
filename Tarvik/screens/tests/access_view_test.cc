// The Access area over a real model on its manual loop: loading, the undeclared empty state,
// header, sections and rows updated in place, the live-use loop on the stage's clock, the Full
// Disk Access ask, the foot's switch, app icons and the status line, each drawn light and dark.

#include "Tarvik/screens/access/access_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "CrandleUI/chip_picker.h"
#include "CrandleUI/empty_state.h"
#include "CrandleUI/glow_switch.h"
#include "CrandleUI/hairline.h"
#include "CrandleUI/logic/settings_links.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/permissions.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/section_label.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/screens/access/access_foot.h"
#include "Tarvik/screens/access/access_header.h"
#include "Tarvik/screens/access/access_row.h"
#include "Tarvik/screens/access/access_status_line.h"
#include "Tarvik/screens/access/access_tab.h"
#include "Tarvik/screens/access/full_disk_access_ask.h"
#include "Tarvik/screens/access/live_line.h"
#include "Tarvik/screens/access/seen.h"
#include "Tarvik/screens/main/main_view.h"
#include "Tarvik/screens/status/status_view.h"
#include "Tarvik/screens/tests/centred_busy_bar.h"
#include "Tarvik/screens/tests/icns_file.h"
#include "Tarvik/screens/tests/status_stage.h"
#include "TarvikCore/text/words.h"
#include "testing/scoped_env.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;
using crandle::ui::Ink;
using crandle::ui::Surface;
using Section = AccessSectionKind;
using rimvale::ItemPath;

// What GNOME is asked to open for the camera; the header test compares it with the link recorded
// in system.opened.
constexpr const char* kCameraPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Camera";

// Path and client both follow from the name: "Recorder" gives /Applications/Recorder.app and
// com.example.Recorder. Tests rely on that when they check what Finder reveals or put a bundle on
// the demo disk.
AccessEntry entryNamed(std::string name, AccessStanding standing = AccessStanding::allowed) {
  return AccessEntry{.name = name,
                     .app = ItemPath("/Applications/" + name + ".app"),
                     .client = GrantClient::bundleID("com.example." + name),
                     .standing = standing};
}

// A board with a tab for every kind, each read for every account and empty, but `tab`.
AccessBoard boardWith(AccessTab tab) {
  // Filling in a tab for each kind first means a test can switch kinds without publishing another
  // board.
  AccessBoard board;
  for (const AccessKind kind : base::allCases<AccessKind>()) {
    board.tabs[kind] = AccessTab{
        .kind = kind, .reading = AccessReading::read(GrantScope::everyAccount), .sections = {}};
  }
  // The index is read before the move assignment empties the tab, so using both in one statement
  // is sound.
  board.tabs[tab.kind] = std::move(tab);
  return board;
}

AccessTab tabOf(AccessKind kind, AccessReading reading) {
  return AccessTab{.kind = kind, .reading = reading, .sections = {}};
}

// The sources below are lambdas over this fixture's fields, so a test changes what the next read
// or sample finds by setting a field. Boards are mostly published by hand, which keeps each test
// to the one state it is about.
class AccessViewTest : public testing::StatusStage,
                       public ::testing::WithParamInterface<AppearanceMatch> {
 protected:
  AccessViewTest() : StatusStage(QSize(900, 600), GetParam()) {
    // The comma counts the read and then hands back an empty list; tests compare the count before
    // and after a step to see whether access was read again.
    sources.access = [this] { return ++accessReads_, AccessList(); };
    // Grants come back as off whatever the settings say, so what a tab lists comes from the board
    // a test publishes.
    sources.grants = [](bool, base::Date at) { return GrantRead::off(at); };
    // Only the live use passes through; the other facts stay empty and add nothing to a board.
    sources.accessFacts = [](const GrantRead&, const LiveUse& live) {
      return AccessFacts{
          .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = {}};
    };
    sources.managed = [] { return std::optional<bool>(false); };
    // Looked up at each call, so a test can grant access halfway through and have the next check
    // see it.
    sources.fullDiskAccess = [this] { return fullDiskAccess_; };
    // Only samples that ask for key readers are counted, and each returns whatever liveNow_ holds
    // at that moment.
    sources.liveUse = [this](bool keys) {
      keySamples_ += keys ? 1 : 0;
      return liveNow_;
    };
    // Comes last, since the model is made from the sources set above.
    model_ = makeForScreens();
  }

  // A desktop that opens the camera and microphone panes; the undeclared kinds open nowhere.
  tarvik::testing::ScopedEnv desktop_{"XDG_CURRENT_DESKTOP", "GNOME"};

  // The view filling the stage, shown, its first read ended, and then `board` published.
  AccessView* showWith(std::optional<AccessBoard> board) {
    // The board is published after the loop is idle, so the outcome of the first read cannot
    // replace it. With no board given, the view keeps what that read left.
    auto* view = new AccessView(model_, &stage_.root());
    stack(view);
    // The cast relies on stack having given the root a QVBoxLayout. The large stretch hands the
    // view nearly all the spare height, so it fills the stage as the real window would let it.
    static_cast<QVBoxLayout*>(stage_.root().layout())->setStretchFactor(view, 100);
    stage_.show();
    loop.runUntilIdle();
    if (board) model_->accessBoard.set(*board);
    QCoreApplication::processEvents();
    return view;
  }

  // The settings are replaced as a whole, so the current ones are copied and a single field
  // changed; the others keep their values.
  void setReadGrants(bool on) {
    TarvikSettings settings = *model_->settings;
    settings.readGrants = on;
    model_->setSettings(settings);
  }

  // The view asking for Full Disk Access: reading turned on without it, over a camera tab whose
  // lists were not read.
  AccessView* showAsking() {
    // Turned on before the view exists, while fullDiskAccess_ is still false, so the ask is
    // already due when the view is first shown.
    setReadGrants(true);
    return showWith(
        boardWith(tabOf(AccessKind::camera, AccessReading::of(AccessReading::Case::off))));
  }

  // Pending layout goes first and then a second on the stage's clock, so that the picture shows a
  // settled state. The look in the file name keeps the light and dark runs apart.
  void shoot(const char* name) {
    QCoreApplication::processEvents();
    stage_.clock().advance(1);
    crandle::ui::testing::savePng(crandle::ui::testing::render(stage_.root()),
                                  QString("access-") + name + "-" + lookName(GetParam()));
  }

  // Whether some pixel of `widget`'s area holds `token` over what its top-left pixel shows.
  bool holdsInk(QWidget* widget, const crandle::ui::TwoTone& token) {
    // A token may be translucent, so it is first blended over the background and the result is
    // searched for, within 8. The top-left pixel must therefore be plain background: text or a
    // border there would give the wrong colour to look for.
    const QImage image = crandle::ui::testing::render(stage_.root());
    const QRect area(widget->mapTo(&stage_.root(), QPoint(0, 0)), widget->size());
    const QColor ink = crandle::ui::testing::over(
        crandle::ui::testing::colorOf(token.resolve(GetParam())), image.pixelColor(area.topLeft()));
    // QRect's bottom and right are inclusive, hence the <=: an area 10 high from 0 ends at 9.
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (crandle::ui::testing::pixelNear(image, QPoint(x, y), ink, 8)) return true;
    return false;
  }

  int accessReads_ = 0;
  int keySamples_ = 0;
  // What the next live-use sample returns. A change reaches the view only once the clock or a
  // change of kind starts another pass and the loop has run.
  LiveUse liveNow_ = LiveUse::none;
  // Starts as not granted, so a test that turns reading on without setting this gets the ask.
  bool fullDiskAccess_ = false;
};

// The loop is never run here, so no read can land by itself: the list and the board are set by
// hand, and each state in between can be seen.
TEST_P(AccessViewTest, BusyUntilBothListAndBoardThenChips) {
  auto* view = new AccessView(model_, &stage_.root());
  stack(view);
  EXPECT_EQ(view->body(), AccessBody::loading);
  stage_.show();
  EXPECT_TRUE(testing::showsCentredBusyBar(view->busyBar(), AccessView::kBusyWidth,
                                           QString::fromStdString(Words::reading())));
  EXPECT_EQ(view->chips(), nullptr);
  // The list alone is not enough; the busy bar stays until the board is there too.
  model_->access.set(AccessList());
  EXPECT_EQ(view->body(), AccessBody::loading);
  EXPECT_EQ(view->chips(), nullptr);
  model_->accessBoard.set(
      boardWith(tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount))));
  EXPECT_EQ(view->busyBar(), nullptr);
  ASSERT_NE(view->chips(), nullptr);
  // One chip for each of the nine kinds, so index 8 is the last.
  EXPECT_EQ(view->chips()->options().size(), 9u);
  EXPECT_EQ(view->chips()->options()[8].label,
            QString::fromStdString(Words::accessChip(AccessKind::keyboard)));
  EXPECT_EQ(view->body(), AccessBody::tab);
  // Taking the board away returns the view to loading, with the chips removed and not merely
  // hidden.
  model_->accessBoard.set(std::nullopt);
  EXPECT_NE(view->busyBar(), nullptr);
  EXPECT_EQ(view->chips(), nullptr);
}

// No desktop here opens the screen recording pane, so its empty state offers no way in that
// would open nothing.
TEST_P(AccessViewTest, AnUndeclaredKindShowsTheEmptyStateWithoutADeadWayIn) {
  // Picked before the view is built, so the first thing it shows is this kind.
  model_->accessKind.set(AccessKind::screen);
  auto* view =
      showWith(boardWith(tabOf(AccessKind::screen, AccessReading::of(AccessReading::Case::off))));
  ASSERT_EQ(view->body(), AccessBody::undeclared);
  ASSERT_NE(view->emptyState(), nullptr);
  // The empty state takes the place of header and tab, but the foot stays, as its switch is the
  // way to turn reading on.
  EXPECT_EQ(view->header(), nullptr);
  ASSERT_NE(view->foot(), nullptr);
  EXPECT_EQ(view->emptyState()->heading()->text(), "Screen recording");
  // Checks that the symbol can be drawn at all, as a missing one would not show in the heading's
  // text. The loop below does the same for other symbols.
  EXPECT_TRUE(crandle::ui::hasSymbol("rectangle.dashed.badge.record"));
  EXPECT_EQ(view->emptyState()->button(), nullptr);
  shoot("undeclared");
  for (const char* symbol : {"keyboard", "accessibility", "questionmark.app.dashed", "terminal"}) {
    EXPECT_TRUE(crandle::ui::hasSymbol(symbol)) << symbol;
  }
}

TEST_P(AccessViewTest, SectionsInOrderWithCountsNotesAndHairlines) {
  AccessTab tab = tabOf(AccessKind::microphone, AccessReading::read(GrantScope::thisAccount));
  // A name that looks like markup: Qt would take it for rich text where it is not escaped or shown
  // as plain text, so it is followed into the row and the tooltip.
  AccessEntry gone = entryNamed("<img src=x>");
  // Without a path there is nothing to show in Finder, so this row can only lead to the privacy
  // settings.
  gone.app.reset();
  gone.flags = {AccessFlag::of(AccessFlag::Case::appGone)};
  AccessEntry old = entryNamed("Old Notes");
  old.flags = {AccessFlag::notOpened(base::Date(700'000'000))};
  AccessEntry third = entryNamed("Third");
  third.flags = {AccessFlag::of(AccessFlag::Case::signedDifferently)};
  tab.sections[Section::needsLook] = {gone, old, third};
  tab.sections[Section::allowed] = {entryNamed("Recorder")};
  tab.sections[Section::neverAsked] = {entryNamed("Asker", AccessStanding::neverAsked)};
  // Deliberately more than the single entry in the allowed section, so the header's sentence has
  // to take its number from the tab and not from the rows. The count of refusals is left alone and
  // reads as 0.
  tab.allowed = 4;
  model_->accessKind.set(AccessKind::microphone);
  liveNow_ = LiveUse{.cameraOn = false, .microphone = {{.name = "Recorder"}}, .keys = {}};
  auto* view = showWith(boardWith(tab));
  ASSERT_EQ(view->body(), AccessBody::tab);
  AccessTabContent* content = view->content();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->titleText(Section::needsLook), "Needs a look (3)");
  // The label draws capitals while the title keeps the text as written: "Needs a look (3)" shows
  // as "NEEDS A LOOK (3)".
  EXPECT_EQ(
      static_cast<crandle::ui::SectionLabel*>(content->title(Section::needsLook))->shownText(),
      "NEEDS A LOOK (3)");
  // Only the section that needs a look carries a count; this title is the group's plain name,
  // though it holds a row.
  EXPECT_EQ(content->titleText(Section::allowed), Words::accessGroup(Section::allowed));
  // A section without entries gets neither title nor card, so callers must expect null for both.
  EXPECT_EQ(content->title(Section::notAllowed), nullptr);
  EXPECT_EQ(content->card(Section::notAllowed), nullptr);
  ASSERT_NE(content->note(Section::neverAsked), nullptr);
  EXPECT_EQ(content->note(Section::neverAsked)->text(),
            "These can ask. macOS has no answer on file for them.");
  // Cards are measured in the content's own coordinates, so their order can be compared whatever
  // they are nested in.
  const auto top = [content](Section section) {
    return content->card(section)->mapTo(content, QPoint(0, 0)).y();
  };
  EXPECT_LT(top(Section::needsLook), top(Section::allowed));
  EXPECT_LT(top(Section::allowed), top(Section::neverAsked));

  const auto rows = content->rows(Section::needsLook);
  ASSERT_EQ(rows.size(), 3u);
  // The hairline belongs to the row's parent, beside the row, so it is looked for one level up.
  const auto hairlineOf = [](AccessRow* row) {
    return row->parentWidget()->findChild<crandle::ui::Hairline*>();
  };
  // The hairline sits above its row as a divider, so the first row in a card hides its own and the
  // second shows it.
  EXPECT_TRUE(hairlineOf(rows[0])->isHidden());
  EXPECT_FALSE(hairlineOf(rows[1])->isHidden());
  EXPECT_EQ(hairlineOf(rows[1])->inset(), 56);
  // Outside names show as written, in the row and in the tooltip.
  EXPECT_EQ(rows[0]->shownName(), "<img src=x>");
  EXPECT_EQ(rows[0]->iconSymbol(), "questionmark.app.dashed");
  ASSERT_NE(rows[0]->button(), nullptr);
  EXPECT_EQ(rows[0]->button()->text(), "Turn Off in Settings");
  // The tooltip is rich text, so the name is escaped inside it; unescaped, it would be taken for
  // an image tag.
  EXPECT_EQ(rows[0]->button()->toolTip(), "<qt>Look for &lt;img src=x&gt; in the list.</qt>");
  // A line in a row that needs a look is drawn in the stronger ink, and one in an allowed row in
  // the quieter one.
  EXPECT_TRUE(holdsInk(rows[0]->lines()[0], Ink::primary()));
  EXPECT_TRUE(holdsInk(content->rows(Section::allowed)[0]->lines()[0], Ink::secondary()));
  EXPECT_TRUE(holdsInk(content->card(Section::allowed), Surface::card()));

  ASSERT_NE(view->header()->liveLine(), nullptr);
  EXPECT_EQ(view->header()->liveLine()->text().text(), "Recorder is using the microphone now.");
  const QImage image = crandle::ui::testing::render(stage_.root());
  // dotRect is relative to the live line, so it is moved by the line's place on the stage to match
  // the picture's pixels.
  const QRect dot = view->header()->liveLine()->dotRect().translated(
      view->header()->liveLine()->mapTo(&stage_.root(), QPoint(0, 0)));
  // The centre is sampled because the dot's edge is blended with the background. The accent is
  // resolved for the look under test, as the colour may differ between the two.
  EXPECT_TRUE(crandle::ui::testing::pixelNear(
      image, dot.center(),
      crandle::ui::testing::colorOf(crandle::ui::UiEnv::accent(view).ink.resolve(GetParam())), 8));
  EXPECT_EQ(view->header()->lines()[0]->text(),
            "macOS lists 4 apps as allowed here, and 0 as not allowed.");
  shoot("sections");

  // GNOME opens this pane, so the press has to reach the system with the microphone's link and not
  // the camera's.
  QTest::mouseClick(rows[0]->button(), Qt::LeftButton);
  EXPECT_EQ(system.opened.back(),
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone");
  // An allowed app with no flag offers Finder instead of the settings, and reveals the path that
  // entryNamed derived from its name.
  AccessRow* recorder = content->rows(Section::allowed)[0];
  ASSERT_NE(recorder->button(), nullptr);
  EXPECT_EQ(recorder->button()->text(), "Show in Finder");
  QTest::mouseClick(recorder->button(), Qt::LeftButton);
  ASSERT_EQ(system.revealed.size(), 1u);
  EXPECT_EQ(system.revealed[0], std::vector<ItemPath>{ItemPath("/Applications/Recorder.app")});
}

TEST_P(AccessViewTest, RowsAreBuiltAsTheyComeIntoViewAndUpdatedInPlace) {
  AccessTab tab = tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount));
  // Numbered from 1000 to 1999, so each name has four digits and sorts the same as text and as
  // numbers.
  for (int i = 0; i < 1000; ++i) {
    tab.sections[Section::allowed].push_back(entryNamed("App " + std::to_string(1000 + i)));
  }
  auto* view = showWith(boardWith(tab));
  AccessTabContent* content = view->content();
  ASSERT_NE(content, nullptr);
  const std::size_t first = content->builtRows().size();
  // Loose bounds, since the exact number depends on row height and fonts: enough to fill the view,
  // yet far from all 1000.
  EXPECT_GT(first, 10u);
  EXPECT_LT(first, 100u);
  // The pointers are kept, so the comparison after the update proves these are the same widgets
  // and not equal-looking new ones.
  const auto rows = content->builtRows();

  // One entry changes: the same rows stay, the changed one shows its new line.
  tab.sections[Section::allowed][1].changed = base::Date(800'000'000);
  model_->accessBoard.set(boardWith(tab));
  EXPECT_EQ(content, view->content());
  EXPECT_EQ(content->builtRows(), rows);
  // Counts rows ever made, so it would also catch a row that was made and thrown away during the
  // update.
  EXPECT_EQ(content->rowsMade(), static_cast<int>(first));
  EXPECT_EQ(rows[1]->entry().changed, base::Date(800'000'000));

  // Scrolling down builds what comes into view.
  auto* scroll = qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget());
  ASSERT_NE(scroll, nullptr);
  // The scroll bar's range comes from the layout, so pending events must be delivered before its
  // maximum means anything.
  QCoreApplication::processEvents();
  ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  // No events are processed in between: moving the bar builds the rows straight away.
  EXPECT_GT(content->builtRows().size(), first);
}

TEST_P(AccessViewTest, TheLiveLoopSamplesEveryTwoSecondsAndRestartsForAnotherKind) {
  auto* view =
      showWith(boardWith(tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount))));
  loop.runUntilIdle();
  // Taken as a baseline, because how many samples the opening makes is not what this test fixes;
  // only the steps after it are counted.
  const int started = keySamples_;
  EXPECT_GE(started, 1);
  // The two advances stand on either side of the interval: 1.9 s brings nothing, and 2.1 s in all
  // brings exactly one sample.
  stage_.clock().advance(1.9);
  loop.runUntilIdle();
  EXPECT_EQ(keySamples_, started);
  stage_.clock().advance(0.2);
  loop.runUntilIdle();
  EXPECT_EQ(keySamples_, started + 1);
  // Another kind: a pass at once, and the older timer re-arms nothing.
  model_->accessKind.set(AccessKind::keyboard);
  loop.runUntilIdle();
  EXPECT_EQ(keySamples_, started + 2);
  stage_.clock().advance(2.05);
  loop.runUntilIdle();
  // One more and not two: had the timer from the camera's pass kept going beside the new one, this
  // would be started + 4.
  EXPECT_EQ(keySamples_, started + 3);
  view->hide();
  // Time for five passes, so a loop still running behind the hidden view would show in the count.
  stage_.clock().advance(10);
  loop.runUntilIdle();
  EXPECT_EQ(keySamples_, started + 3);
  // Showing again reads access again.
  const int reads = accessReads_;
  view->show();
  loop.runUntilIdle();
  EXPECT_EQ(accessReads_, reads + 1);
  // Showing starts a pass at once instead of waiting out the interval.
  EXPECT_EQ(keySamples_, started + 4);
}

TEST_P(AccessViewTest, AKindPickedWhileASampleIsOutWaitsForIt) {
  auto* view =
      showWith(boardWith(tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount))));
  loop.runUntilIdle();
  const int started = keySamples_;
  model_->accessKind.set(AccessKind::keyboard);
  // The sample is taken as soon as the kind is set, but its result comes back only through the
  // loop, which has not run yet. That is the gap this test works in.
  EXPECT_EQ(keySamples_, started + 1);
  // Its sample has not come back yet: the next kind's pass waits for it, then starts at once.
  model_->accessKind.set(AccessKind::microphone);
  // Hiding and showing again must not start a second sample while the first is still out.
  view->hide();
  view->show();
  EXPECT_EQ(keySamples_, started + 1);
  loop.runUntilIdle();
  // Three requests came in meanwhile (another kind, a hide and a show), yet only one further
  // sample follows.
  EXPECT_EQ(keySamples_, started + 2);
  stage_.clock().advance(2.05);
  loop.runUntilIdle();
  // A single timer survives, so one interval adds one sample even after the hide and show.
  EXPECT_EQ(keySamples_, started + 3);
}

TEST_P(AccessViewTest, KeyReadersFillTheKeyboardTabWhileReadingIsOff) {
  AccessTab tab = tabOf(AccessKind::keyboard, AccessReading::of(AccessReading::Case::off));
  for (const char* name : {"keyd", "typist"}) {
    // Key readers are listed as running rather than as allowed or refused, and their paths are
    // bare programs, not app bundles.
    AccessEntry reader = entryNamed(name, AccessStanding::running);
    reader.app = ItemPath(std::string("/usr/local/bin/") + name);
    reader.live = true;
    tab.sections[Section::readingKeys].push_back(reader);
  }
  model_->accessKind.set(AccessKind::keyboard);
  // The same two names as on the board, because the header's sentence is made from the live use
  // while the rows come from the board.
  liveNow_ =
      LiveUse{.cameraOn = false, .microphone = {}, .keys = {{.name = "keyd"}, {.name = "typist"}}};
  auto* view = showWith(boardWith(tab));
  ASSERT_EQ(view->body(), AccessBody::tab) << "key readers listed: no empty state";
  ASSERT_NE(view->header(), nullptr);
  ASSERT_NE(view->header()->liveLine(), nullptr);
  EXPECT_EQ(view->header()->liveLine()->text().text(),
            "2 programs are reading key presses right now.");
  EXPECT_TRUE(view->header()->lines().empty()) << "no state line while keys are read";
  EXPECT_EQ(view->content()->rows(Section::readingKeys).size(), 2u);
  ASSERT_FALSE(view->foot()->lines().empty());
  // One line made of two sentences: the usual note on key readers, followed by the one that
  // applies while reading is off.
  EXPECT_EQ(view->foot()->lines().front()->text(),
            QString::fromStdString(Words::keysFoot() + " " + Words::keysFootOff()));
  shoot("keyboard-readers");

  // On a managed Mac the header says so, and only that.
  model_->managed.set(true);
  ASSERT_EQ(view->header()->lines().size(), 1u);
  EXPECT_EQ(view->header()->lines()[0]->text(), QString::fromStdString(Words::accessManaged()));

  // Once nothing reads keys and nothing is listed, the empty state takes the tab's place.
  liveNow_ = LiveUse::none;
  stage_.clock().advance(2.1);
  loop.runUntilIdle();
  model_->accessBoard.set(
      boardWith(tabOf(AccessKind::keyboard, AccessReading::of(AccessReading::Case::off))));
  ASSERT_EQ(view->body(), AccessBody::undeclared);
  EXPECT_EQ(view->emptyState()->heading()->text(),
            QString::fromStdString(Words::accessKind(AccessKind::keyboard)));
}

// Under Reduce Motion the area's chips and switch move with the reduced snappy motion (a
// 0.15 s ease-in-out), not the spring; the header's pills do not shrink when pressed.
TEST_P(AccessViewTest, UnderReduceMotionTheChipsAndTheSwitchTakeTheShortEase) {
  // Taken from the motion itself so the test follows its length. The check after it makes sure
  // that a time exists at which one motion has ended and the other has not.
  const double reduced = crandle::ui::Motion::snappyFor(true).duration();
  ASSERT_LT(reduced, crandle::ui::Motion::snappyFor(false).duration());
  for (const bool reduce : {false, true}) {
    SCOPED_TRACE(reduce ? "reduced" : "full");
    // Set on the root before the view is made, so its widgets find the setting from the start.
    crandle::ui::UiEnv::setReduceMotionOverride(&stage_.root(), reduce);
    // The first pass leaves the microphone picked, so the second must go back to the camera for
    // its click to move the lit chip at all.
    model_->accessKind.set(AccessKind::camera);
    auto* view = showWith(
        boardWith(tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount))));
    crandle::ui::ChipPicker* chips = view->chips();
    ASSERT_NE(chips, nullptr);
    // Read before the click, as the place where the lit chip has to arrive.
    const QRectF target = chips->chipRects()[1];
    QTest::mouseClick(chips, Qt::LeftButton, {}, target.center().toPoint());
    EXPECT_EQ(*model_->accessKind, AccessKind::microphone);
    // Just past the short ease: reduced, the chip has landed; in full, the spring is still on its
    // way, so the positions must differ.
    stage_.clock().advance(reduced + 0.01);
    ASSERT_TRUE(chips->litRect());
    EXPECT_EQ(chips->litRect()->left() == target.left(), reduce)
        << "the lit chip arrives in 0.15 s only under Reduce Motion";

    crandle::ui::GlowSwitch* toggle = view->foot()->readSwitch();
    // Granted before the switch is turned on. Otherwise the ask would take the foot's place, and
    // the switch measured below would go with it.
    fullDiskAccess_ = true;
    const double start = toggle->knobRect().left();
    toggle->click();
    stage_.clock().advance(reduced + 0.01);
    // Where the knob rests when on: the switch's right edge, less the inset, less the knob's own
    // width.
    const double end = toggle->switchRect().right() - crandle::ui::GlowSwitch::kInset -
                       crandle::ui::GlowSwitch::kKnob;
    // The knob moves under both settings, so Reduce Motion shortens the movement rather than
    // leaving the switch still.
    EXPECT_GT(toggle->knobRect().left(), start);
    EXPECT_EQ(std::abs(toggle->knobRect().left() - end) < 0.5, reduce);

    crandle::ui::PillButton* seeWho = view->header()->seeWhoButton();
    // The button is held, not clicked, because the shrinking lasts only while it is down; a second
    // is enough for it to settle.
    QTest::mousePress(seeWho, Qt::LeftButton, {}, seeWho->rect().center());
    stage_.clock().advance(1);
    EXPECT_EQ(seeWho->effect()->scale() == 1.0, reduce) << "pressed pills shrink only in full";
    QTest::mouseRelease(seeWho, Qt::LeftButton, {}, seeWho->rect().center());

    // The model outlives the pass. Reading goes off before the access is withdrawn, so there is no
    // moment in which the ask would be due.
    setReadGrants(false);
    fullDiskAccess_ = false;
    loop.runUntilIdle();
    delete view;
  }
}

TEST_P(AccessViewTest, TheAskReplacesTheTabUntilTheGrantComes) {
  auto* view =
      showWith(boardWith(tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount))));
  ASSERT_NE(view->foot(), nullptr);
  // The switch turns reading on; without Full Disk Access the ask comes.
  view->foot()->readSwitch()->click();
  EXPECT_TRUE(model_->settings->readGrants);
  ASSERT_EQ(view->body(), AccessBody::askingFullDiskAccess);
  ASSERT_NE(view->ask(), nullptr);
  // The foot and its switch are gone while the ask is up, so pointers to them from before must not
  // be used.
  EXPECT_EQ(view->foot(), nullptr);
  shoot("full-disk-access");
  // The read caused by the switch waits in the loop, so the count is taken before the loop runs
  // and compared after.
  const int reads = accessReads_;
  loop.runUntilIdle();
  const int afterSwitch = accessReads_;
  EXPECT_GT(afterSwitch, reads);
  fullDiskAccess_ = true;
  // Long enough for the ask to notice the grant. The ask ends at once, before the loop has run;
  // only the new read has to wait for it.
  stage_.clock().advance(1.1);
  EXPECT_FALSE(*model_->askingFullDiskAccess);
  EXPECT_NE(view->body(), AccessBody::askingFullDiskAccess);
  loop.runUntilIdle();
  // Exactly one read follows the grant, however the ask learned of it.
  EXPECT_EQ(accessReads_, afterSwitch + 1);
  EXPECT_NE(view->foot(), nullptr);
}

TEST_P(AccessViewTest, ReturnInTheAskOpensThePaneOnlyWhereThisDesktopHasOne) {
  auto* view = showAsking();
  ASSERT_NE(view->ask(), nullptr);
  // A key for the whole window works only while the window is active, and activation may take a
  // moment, so it is waited for.
  QApplication::setActiveWindow(&stage_.root());
  ASSERT_TRUE(crandle::ui::testing::waitFor([this] { return stage_.root().isActiveWindow(); }));
  // No privacy pane on this desktop: Open is disabled, and so is its Return.
  ASSERT_FALSE(view->ask()->step()->openButton()->isEnabled());
  const std::size_t opened = system.opened.size();
  // Each of these could take Return for itself. Not Now matters most, since pressing it would turn
  // reading off.
  for (QWidget* focus :
       {static_cast<QWidget*>(view->ask()->notNowButton()),
        static_cast<QWidget*>(view->ask()->step()), static_cast<QWidget*>(view->chips())}) {
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_Return);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(system.opened.size(), opened) << "nothing to open";
  EXPECT_TRUE(model_->settings->readGrants) << "Return never falls to Not Now";
  EXPECT_EQ(view->body(), AccessBody::askingFullDiskAccess);
  // Removed first, so that two asks in one window don't compete for Return.
  delete view;

  // Where the desktop has the pane, Return anywhere in the window opens it, until access comes.
  auto* ask = new FullDiskAccessAsk(model_, stage_.sharedClock(), &stage_.root(), true);
  stack(ask);
  QCoreApplication::processEvents();
  ASSERT_TRUE(ask->step()->openButton()->isEnabled());
  ask->notNowButton()->setFocus();
  // The focus is on Not Now on purpose: Return must go to Open even so, and open the pane once.
  QTest::keyClick(ask->notNowButton(), Qt::Key_Return);
  ASSERT_EQ(system.opened.size(), opened + 1);
  EXPECT_EQ(system.opened.back(), crandle::ui::Links::fullDiskAccess());
  EXPECT_TRUE(model_->settings->readGrants);
  // Until access comes, the ask says this account cannot open the Mac user's folders.
  EXPECT_FALSE(ask->noFoldersLine()->isHidden());
  EXPECT_EQ(ask->noFoldersLine()->text(),
            "This Linux account can't open the Mac user's folders, so Tarvik can't read macOS's "
            "list. Mount the volume with its owner mapped to you: see Looking at a Mac volume.");
  fullDiskAccess_ = true;
  stage_.clock().advance(1.1);
  QTest::keyClick(ask->notNowButton(), Qt::Key_Return);
  EXPECT_EQ(system.opened.size(), opened + 1) << "granted: Return opens nothing more";
  EXPECT_TRUE(ask->noFoldersLine()->isHidden());
}

TEST_P(AccessViewTest, WithFullDiskAccessTheSwitchReadsWithoutAsking) {
  // Granted before the switch is touched, which is the only difference from the test in which the
  // ask comes.
  fullDiskAccess_ = true;
  auto* view =
      showWith(boardWith(tabOf(AccessKind::camera, AccessReading::of(AccessReading::Case::off))));
  const int reads = accessReads_;
  view->foot()->readSwitch()->click();
  EXPECT_FALSE(*model_->askingFullDiskAccess);
  EXPECT_EQ(view->ask(), nullptr);
  loop.runUntilIdle();
  // One click reads access once; without an ask there is no second read after a grant.
  EXPECT_EQ(accessReads_, reads + 1);
  EXPECT_TRUE(view->foot()->offer()->isHidden());
}

TEST_P(AccessViewTest, TheMicrophoneTabListsWhatWasSeenWhileRunning) {
  model_->accessKind.set(AccessKind::microphone);
  auto* view = showWith(
      boardWith(tabOf(AccessKind::microphone, AccessReading::read(GrantScope::everyAccount))));
  ASSERT_NE(view->content()->seen(), nullptr);
  // With an empty log the part is there but hidden, so callers on this tab need not expect null.
  EXPECT_TRUE(view->content()->seen()->isHidden());
  UseLog log;
  // Ten seconds of use, starting ten minutes before the time of the last reading. Times relative
  // to accessAt keep the test free of the real date.
  log.sessions.push_back({.device = UseLog::Device::microphone,
                          .app = "Recorder",
                          .start = model_->accessAt.addingSeconds(-600),
                          .end = model_->accessAt.addingSeconds(-590)});
  model_->useLog.set(log);
  EXPECT_FALSE(view->content()->seen()->isHidden());
  ASSERT_EQ(view->content()->seen()->sentences().size(), 1u);
  // Only the beginning is compared; the rest of the sentence is left open.
  EXPECT_TRUE(
      view->content()->seen()->sentences()[0]->text().startsWith("Recorder used the microphone"));
  model_->accessKind.set(AccessKind::location);
  // Another kind has no such part at all, which differs from the hidden one on the microphone tab.
  EXPECT_EQ(view->content()->seen(), nullptr);
}

TEST_P(AccessViewTest, NotNowTurnsReadingOffAndTheSwitchFollows) {
  auto* view = showAsking();
  ASSERT_NE(view->ask(), nullptr);
  // Not Now is more than a way to close the ask: it turns the setting off, so the ask has no
  // reason to come back.
  QTest::mouseClick(view->ask()->notNowButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(model_->settings->readGrants);
  EXPECT_FALSE(*model_->askingFullDiskAccess);
  ASSERT_NE(view->foot(), nullptr);
  EXPECT_FALSE(view->foot()->readSwitch()->isChecked());
  EXPECT_FALSE(view->foot()->offer()->isHidden());
  EXPECT_EQ(view->foot()->lines().back()->text(), QString::fromStdString(Words::accessSource()));
}

// The header's buttons lead into the Mac's privacy settings only where this desktop opens
// something for them: GNOME opens the camera's pane, no desktop the screen recording pane or
// Full Disk Access, which the header then leaves to its lines.
TEST_P(AccessViewTest, TheHeaderOffersOnlyThePanesThisDesktopOpens) {
  // The second GNOME row shows that the kind matters as well as the desktop, and the XFCE row that
  // the camera's pane is not there everywhere.
  const struct {
    const char* desktop;
    AccessKind kind;
    std::optional<std::string> pane;  // what See Who You Let In opens; none: no such button
    const char* rowButton;            // of an allowed app not opened for long
  } cases[] = {
      {"GNOME", AccessKind::camera, kCameraPane, "Turn Off in Settings"},
      {"GNOME", AccessKind::screen, std::nullopt, "Show in Finder"},
      {"XFCE", AccessKind::camera, std::nullopt, "Show in Finder"},
  };
  for (const auto& [desktop, kind, pane, rowButton] : cases) {
    SCOPED_TRACE(std::string(desktop) + " " + Words::accessChip(kind));
    // Overrides the fixture's GNOME for this pass only, and is set before the view is made so that
    // its buttons are decided under it.
    tarvik::testing::ScopedEnv current("XDG_CURRENT_DESKTOP", desktop);
    model_->accessKind.set(kind);
    AccessTab tab = tabOf(kind, AccessReading::of(AccessReading::Case::noFullDiskAccess));
    AccessEntry old = entryNamed("Old Notes");
    // An app long unopened is one to turn off in the settings. Where no pane opens, its row falls
    // back to Finder, which works because the entry has a path.
    old.flags = {AccessFlag::notOpened(base::Date(700'000'000))};
    tab.sections[Section::needsLook] = {old};
    auto* view = showWith(boardWith(tab));
    ASSERT_EQ(view->body(), AccessBody::tab);
    ASSERT_NE(view->header(), nullptr);
    EXPECT_EQ(view->header()->lines()[0]->text(), QString::fromStdString(Words::readNoFDA()));
    // isVisibleTo asks whether the button itself is hidden within the view, whether or not the
    // window is on screen.
    EXPECT_FALSE(view->header()->fullDiskAccessButton()->isVisibleTo(view));
    crandle::ui::PillButton* seeWho = view->header()->seeWhoButton();
    EXPECT_EQ(seeWho->isVisibleTo(view), pane.has_value());
    const auto rows = view->content()->rows(Section::needsLook);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_NE(rows[0]->button(), nullptr);
    EXPECT_EQ(rows[0]->button()->text(), rowButton);
    if (pane) {
      // Emptied first, so the comparison shows that this press opened one link and no other.
      system.opened.clear();
      QTest::mouseClick(seeWho, Qt::LeftButton);
      EXPECT_EQ(system.opened, std::vector<std::string>{*pane});
    }
    delete view;
  }
}

TEST_P(AccessViewTest, TheStatusLineTakesNoRoomUntilSomethingIsFlagged) {
  auto* line = new AccessStatusLine(model_, &stage_.root());
  stack(line);
  stage_.show();
  EXPECT_TRUE(line->isHidden());
  AccessBoard board =
      boardWith(tabOf(AccessKind::camera, AccessReading::of(AccessReading::Case::off)));
  // Two apps flagged, the first of them under the microphone: the count goes into the sentence and
  // the kind decides where Open leads.
  board.flagged = 2;
  board.firstFlagged = AccessKind::microphone;
  model_->accessBoard.set(board);
  // Flags on the board are not enough; the line also needs reading to be on, so that it never
  // speaks from lists the user has turned off.
  EXPECT_FALSE(line->isVisible()) << "reading grants is off";
  TarvikSettings on = *model_->settings;
  on.readGrants = true;
  model_->setSettings(on);
  ASSERT_TRUE(line->isVisible());
  EXPECT_EQ(line->text().text(), "2 apps Tarvik can't find on your Mac still have access.");
  shoot("status-line");
  // Goes to the Access area and picks the first flagged kind too, so the user lands on the tab
  // with the flagged app.
  QTest::mouseClick(line->openButton(), Qt::LeftButton);
  EXPECT_EQ(*model_->accessKind, AccessKind::microphone);
  EXPECT_EQ(*model_->area, Area::access);
}

TEST_P(AccessViewTest, TheWindowHostsTheAreaAndTheStatusScreenTheLine) {
  // Set before the window is made, so it builds its body for this area straight away.
  model_->area.set(Area::access);
  MainView main(model_);
  EXPECT_NE(dynamic_cast<AccessView*>(main.body()), nullptr);
  StatusView status(model_);
  // Nothing is flagged here, yet the line is found: it stays in the status screen and is only
  // hidden.
  EXPECT_NE(status.findChild<AccessStatusLine*>(), nullptr);
}

// A name of 500 characters with no place to break and a long declared reason: three lines and
// two at most, as in a Startup row, each cut at its end with the whole text in its tooltip.
TEST_P(AccessViewTest, ALongNameAndLineKeepTheirRowToFiveLines) {
  AccessEntry entry = entryNamed(std::string(500, 'x'));
  // The single space allows one break after 80 characters; the 400 that follow can only be broken
  // within the word.
  entry.why = std::string(80, 'y') + " " + std::string(400, 'z');
  AccessTab tab = tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount));
  tab.sections[Section::allowed] = {entry};
  auto* view = showWith(boardWith(tab));
  const auto rows = view->content()->rows(Section::allowed);
  ASSERT_EQ(rows.size(), 1u);
  const AccessRow& row = *rows[0];
  EXPECT_EQ(row.nameText().lines(row.nameText().width()).size(), 3u);
  EXPECT_TRUE(row.nameText().isCut(row.nameText().width()));
  ASSERT_FALSE(row.lines().empty());
  // Held for each line, as the row may show others beside the long reason.
  for (const crandle::ui::PlainText* line : row.lines())
    EXPECT_LE(line->lines(line->width()).size(), 2u);
  // A coarse limit that five lines fit under, while 500 unbroken characters set in full would not.
  EXPECT_LT(row.height(), 200);
}

TEST_P(AccessViewTest, AnAppsRowDrawsItsOwnIconOnceItArrives) {
  // Both files are on the demo disk before the view is shown. The bundle's property list names the
  // icon without its extension, and Painted.icns is the file it leads to; "Bare" gets no bundle at
  // all.
  disk->plistFile("/Applications/Painted.app/Contents/Info.plist",
                  {{"CFBundleIconFile", "Painted"}});
  disk->file(ItemPath("/Applications/Painted.app/Contents/Resources/Painted.icns"),
             base::bytesOf(testing::icnsOf(Qt::red)));
  AccessTab tab = tabOf(AccessKind::camera, AccessReading::read(GrantScope::everyAccount));
  tab.sections[Section::allowed] = {entryNamed("Painted"), entryNamed("Bare")};
  auto* view = showWith(boardWith(tab));
  const auto rows = view->content()->rows(Section::allowed);
  ASSERT_EQ(rows.size(), 2u);
  // Icons arrive through the loop after the rows are built, so the picture is taken only once it
  // is idle.
  loop.runUntilIdle();
  const QImage image = crandle::ui::testing::render(stage_.root());
  // Follows the row's layout by hand: 16 in from the left plus half the icon, and 25 down. A
  // change to the row's margins has to be made here too.
  const auto iconCentre = [this](AccessRow* row) {
    return row->mapTo(&stage_.root(), QPoint(16 + AccessRow::kIconSize / 2, 10 + 15));
  };
  EXPECT_TRUE(crandle::ui::testing::pixelNear(image, iconCentre(rows[0]), Qt::red, 4));
  // The texts start 12 after the icon, under the hairline's inset.
  EXPECT_EQ(rows[0]->lines()[0]->mapTo(rows[0], QPoint(0, 0)).x(), 16 + AccessRow::kIconSize + 12);
  // A bundle without an icon file keeps the generic program icon.
  EXPECT_TRUE(rows[1]->appIcon().isNull());
  // The wide tolerance makes this check the stricter one: even a colour somewhat near red would
  // fail it.
  EXPECT_FALSE(crandle::ui::testing::pixelNear(image, iconCentre(rows[1]), Qt::red, 40));
  shoot("app-icons");
}

// Each test above runs in both looks, which is why GetParam decides the expected colours and the
// picture names.
INSTANTIATE_TEST_SUITE_P(Looks, AccessViewTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark));

}  // namespace
}  // namespace tarvik::screens
