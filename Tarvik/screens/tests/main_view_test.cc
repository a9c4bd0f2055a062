// The main window's view over a real model: tiles and Ctrl+digits, the Held count held back
// by landings and until the held files were listed, subtitles, the look on showing, Check Again,
// the hold bar and the hosts of the trust sheet, the message alert, the undo line and the counted
// confirmation.

#include "Tarvik/screens/main/main_view.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <algorithm>

#include "CrandleUI/action_bar.h"
#include "CrandleUI/area_sidebar.h"
#include "CrandleUI/clipped_text.h"
#include "CrandleUI/counted_confirm.h"
#include "CrandleUI/danger_button.h"
#include "CrandleUI/fade_picture.h"
#include "CrandleUI/notice_card.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/standard_menus.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "CrandleUI/undo_line.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/access/access_view.h"
#include "Tarvik/screens/held/held_view.h"
#include "Tarvik/screens/log/log_view.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/scan/scan_view.h"
#include "Tarvik/screens/startup/startup_view.h"
#include "Tarvik/screens/status/status_view.h"
#include "TarvikCore/text/words.h"
#include "base/enum_table.h"
#include "mac-adapters/tests/holding_test_mac.h"

namespace tarvik::screens {
namespace {

// Drives the main view from both ends: tests set the model's properties and read what the view
// shows, or send keys and clicks and read what the model became. The first fixture fills the
// model's sources with fixed answers, then makes the model and a view that is a window of its own.
// The second puts a new view over the same model on a Stage, whose clock moves only when a test
// advances it. Work that goes through the loop needs runUntilIdle() before its result is checked,
// while Qt's own posted events need processEvents().
HeldItem heldFile(const std::string& path) {
  return HeldItem{.id = base::UUID::random(),
                  .group = base::UUID::random(),
                  .original = rimvale::ItemPath(path),
                  .mode = 0644,
                  .xattrs = {},
                  .sha256 = "",
                  .bytes = 1,
                  .title = path,
                  .why = {},
                  .held = base::Date(0)};
}

// The constructor's order counts: the application, then the sources, then the model, then the
// view, which builds the first area's body as it is made.
class MainViewTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  MainViewTest() {
    // Qt needs an application object before the first widget is made.
    crandle::ui::testing::ensureApplication();
    sources.items = [this] {
      // Counts the reads of what starts by itself, so a test can tell a new look from a list that
      // was kept. The read itself finds nothing, hence a list of 0 things.
      ++looks_;
      return StartupRead{};
    };
    // The Status area reads the Mac checks each time it shows, the Held area the held files.
    sources.checks = [] { return std::vector<SystemCheck>{}; };
    sources.holding = [this](HoldingStore::Helper helper) {
      return mac_.holding().asking(std::move(helper));
    };
    // The Access area reads access and samples live use when it shows.
    sources.access = [] { return AccessList(); };
    sources.grants = [](bool, base::Date at) { return GrantRead::off(at); };
    sources.accessFacts = [](const GrantRead&, const LiveUse& live) {
      return AccessFacts{
          .apps = {}, .requirement = {}, .lastSeen = {}, .live = live, .selfIDs = {}};
    };
    sources.managed = [] { return std::optional<bool>(false); };
    sources.liveUse = [](bool) { return LiveUse::none; };
    model_ = make();
    model_->began = true;
    view_ = std::make_unique<MainView>(model_);
    view_->resize(MainView::kOpeningSize);
  }

  // Shows the view and runs the event loops until the work that follows its first frame ran
  // (the first look, whose count goes up).
  void showView() {
    // Taken before the view shows, so that a look started by showing it is seen as a rise in the
    // count.
    const int before = looks_;
    view_->show();
    QCoreApplication::processEvents();
    loop.runUntilIdle();
    // A list that is already there means this showing starts no look, and waiting for one would
    // run into the timeout.
    if (model_->startup->has_value()) return;
    // The loop is run at each poll, as the look may hand over work after the loop was last idle. A
    // failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(crandle::ui::testing::waitFor([&] {
      loop.runUntilIdle();
      return looks_ > before;
    }));
  }

  // Areas are counted from 0 in the sidebar's order, so the Held tile is 4 although its key is
  // Ctrl+5. An index past the end throws.
  const crandle::ui::FlowArea& tile(std::size_t index) const {
    return view_->sidebar().areas().at(index);
  }

  // Declared ahead of the model and the view, so it is destroyed after them: the holding source
  // reaches into it.
  tarvik::testing::TestMac mac_;
  std::shared_ptr<TarvikModel> model_;
  std::unique_ptr<MainView> view_;
  int looks_ = 0;
};

TEST_F(MainViewTest, SixTilesInOrderAndCtrlDigitsChooseThem) {
  showView();
  const QStringList titles{"Status", "Scan", "Startup", "Access", "Held", "Log"};
  ASSERT_EQ(view_->sidebar().areas().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tile(i).title, titles[i]);
  EXPECT_EQ(view_->minimumSize(), QSize(860, 560));
  QTest::keyClick(view_.get(), Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(*model_->area, Area::startup);
  EXPECT_EQ(view_->title().text(), "Startup");
}

// The area bodies below the view, by type (not every body has a meta-object of its own).
template <typename Body>
int bodiesOf(const QWidget& view) {
  // Hidden bodies count too, at whatever depth, so this tells which bodies were built, not which
  // one shows.
  return static_cast<int>(std::ranges::count_if(view.findChildren<QWidget*>(), [](QWidget* child) {
    return dynamic_cast<Body*>(child) != nullptr;
  }));
}

TEST_F(MainViewTest, AnAreasBodyIsBuiltWhenItIsFirstChosenOnceAndShowsRunItsReadsEachTime) {
  // Shared with the lambda, because the model keeps that source until the fixture goes, after this
  // test's locals are gone.
  auto accessReads = std::make_shared<int>(0);
  // Set on the model's own sources, as the model was already made by the fixture.
  model_->sources.access = [accessReads] {
    ++*accessReads;
    return AccessList();
  };
  // The view was made on the Status area.
  EXPECT_EQ(bodiesOf<StatusView>(*view_), 1);
  model_->area.set(Area::scan);
  EXPECT_EQ(bodiesOf<ScanView>(*view_), 1) << "a body is built before the view shows";
  showView();
  EXPECT_EQ(bodiesOf<StartupView>(*view_) + bodiesOf<AccessView>(*view_) +
                bodiesOf<HeldView>(*view_) + bodiesOf<LogView>(*view_),
            0);
  // The area changes on the key, but the reads that its showing starts go through the loop.
  const auto choose = [this](Qt::Key digit) {
    QTest::keyClick(view_.get(), digit, Qt::ControlModifier);
    loop.runUntilIdle();
  };
  choose(Qt::Key_4);
  ASSERT_EQ(bodiesOf<AccessView>(*view_), 1);
  EXPECT_EQ(view_->body(), view_->findChild<AccessView*>());
  EXPECT_TRUE(view_->body()->isVisible());
  EXPECT_EQ(*accessReads, 1);
  // Leaving for Status and coming back shows the same Access body a second time: one body, two
  // reads.
  choose(Qt::Key_1);
  choose(Qt::Key_4);
  EXPECT_EQ(bodiesOf<AccessView>(*view_), 1) << "built once";
  EXPECT_EQ(*accessReads, 2) << "each showing reads access again";
  choose(Qt::Key_5);
  choose(Qt::Key_6);
  choose(Qt::Key_3);
  EXPECT_EQ(bodiesOf<HeldView>(*view_), 1);
  EXPECT_EQ(bodiesOf<LogView>(*view_), 1);
  EXPECT_EQ(bodiesOf<StartupView>(*view_), 1);
  EXPECT_NE(dynamic_cast<StartupView*>(view_->body()), nullptr);
  // The Access body is hidden, not deleted, when another area is chosen.
  EXPECT_FALSE(view_->findChild<AccessView*>()->isVisible()) << "only the chosen body shows";
}

TEST_F(MainViewTest, EveryAreasBodyStandsPaddedFromTheSidebarTheEdgeAndTheFoot) {
  showView();
  // The sidebar has no meta-object of its own, so it is found by its type.
  const QList<QWidget*> parts = view_->findChildren<QWidget*>();
  const auto sidebar = std::ranges::find_if(parts, [](QWidget* part) {
    return dynamic_cast<crandle::ui::AreaSidebar*>(part) != nullptr;
  });
  ASSERT_NE(sidebar, parts.end());
  // The gap is measured from the column around the sidebar, not from the sidebar itself, which may
  // stand inset in it.
  const QWidget* sideColumn = (*sidebar)->parentWidget();
  for (const Area area :
       {Area::status, Area::scan, Area::startup, Area::access, Area::held, Area::log}) {
    model_->area.set(area);
    loop.runUntilIdle();
    const QWidget* body = view_->body();
    const QRect frame(body->mapTo(view_.get(), QPoint(0, 0)), body->size());
    // QRect::right() is the last column inside, so 1 is added: a column from 0 that is 200 wide
    // has right() 199, and a body at 218 is 18 away. The column's geometry is in its parent's
    // coordinates, so this needs that parent to start at the view's left edge.
    EXPECT_EQ(frame.left() - (sideColumn->geometry().right() + 1), 18) << base::rawText(area);
    EXPECT_EQ(view_->width() - (frame.right() + 1), 18) << base::rawText(area);
    // The foot is measured inside the body's parent, so the header's height does not matter.
    EXPECT_EQ(body->parentWidget()->height() - (body->y() + body->height()), 12)
        << base::rawText(area);
  }
}

TEST_F(MainViewTest, TheHeldCountWaitsForItsFlightsToLand) {
  // Without this the tile would show work under way and no count at all.
  model_->heldRead.set(true);
  model_->held.set({heldFile("/a"), heldFile("/b"), heldFile("/c")});
  // Three held less one still flying gives 2. The tile follows set() at once, with no loop to run.
  model_->motion->landingOnHeld.set(1);
  EXPECT_EQ(tile(4).count, 2);
  EXPECT_EQ(tile(4).countSpoken, "2 held");
  model_->motion->landingOnHeld.set(0);
  EXPECT_EQ(tile(4).count, 3);
  // More flights than held files, 3 - 4, must give 0 and not a negative count.
  model_->motion->landingOnHeld.set(4);
  EXPECT_EQ(tile(4).count, 0);
}

// Until the held files were listed (the start lists them on a worker, which a volume that does
// not answer holds up) the Held tile shows no count, which would read as none held, but work
// under way; once they are listed, their count.
TEST_F(MainViewTest, TheHeldTileShowsWorkUnderWayUntilTheHeldFilesAreListed) {
  for (const std::string name : {"a.sh", "b.sh"}) {
    const rimvale::ItemPath path = mac_.path("Users/ann/Downloads/" + name);
    // The file has to exist before it can be held. mac_.host() turns the test Mac's path into the
    // place it is written to.
    tarvik::testing::writeText(mac_.host(path), "#!/bin/sh\n");
    mac_.holding().hold({{.path = path, .seen = std::nullopt, .title = name, .why = {}}},
                        std::nullopt, *now);
  }
  // No value, as opposed to 0: the files are already held in the store, but the model has not
  // listed them.
  EXPECT_EQ(tile(4).count, std::nullopt);
  EXPECT_EQ(tile(4).busy, crandle::ui::AreaBusy::unknown());
  model_->settleHeldAtStart();
  loop.runUntilIdle();
  EXPECT_EQ(tile(4).busy, std::nullopt);
  EXPECT_EQ(tile(4).count, 2);
  EXPECT_EQ(tile(4).countSpoken, "2 held");
}

TEST_F(MainViewTest, ShowingLooksOnceAndTheSubtitleFollowsTheList) {
  model_->area.set(Area::startup);
  // Before the first look there is no list to count, so the subtitle is empty and not "0 things".
  EXPECT_EQ(view_->subtitle(), "");
  showView();
  EXPECT_EQ(looks_, 1);
  ASSERT_TRUE(model_->startup->has_value());
  EXPECT_EQ(view_->subtitle(), "0 things start by themselves on this Mac");
  // The list from the first look is kept, so hiding and showing again must not read a second time.
  view_->hide();
  showView();
  EXPECT_EQ(looks_, 1);
  model_->area.set(Area::access);
  EXPECT_EQ(view_->subtitle(), "What each installed app says it may ask macOS for");
  model_->area.set(Area::held);
  EXPECT_EQ(view_->subtitle(), "");
}

TEST_F(MainViewTest, CheckAgainOnlyInStatusAndStartupAndNotWhileLooking) {
  showView();
  model_->area.set(Area::status);
  ASSERT_NE(view_->checkAgain(), nullptr);
  EXPECT_TRUE(view_->checkAgain()->isEnabled());
  QTest::keyClick(view_.get(), Qt::Key_R, Qt::ControlModifier);
  loop.runUntilIdle();
  // One look came from showing the view and the second from Ctrl+R.
  EXPECT_EQ(looks_, 2);
  EXPECT_EQ(view_->spinner("readingSpinner"), nullptr);
  // Set by hand, which holds the view in the middle of a look without any read running.
  model_->looking.set(true);
  EXPECT_FALSE(view_->checkAgain()->isEnabled());
  ASSERT_NE(view_->spinner("readingSpinner"), nullptr);
  EXPECT_EQ(view_->spinner("readingSpinner")->accessibleName(), "Reading what starts by itself");
  model_->looking.set(false);
  model_->area.set(Area::scan);
  EXPECT_EQ(view_->checkAgain(), nullptr);
  // The shortcut must be as absent here as the button: the count stays at 2.
  QTest::keyClick(view_.get(), Qt::Key_R, Qt::ControlModifier);
  loop.runUntilIdle();
  EXPECT_EQ(looks_, 2);
}

// The header is built again as the look comes and goes; its Check Again keeps its place in
// the Tab order, ahead of the area's body under it.
TEST_F(MainViewTest, TabReachesTheHeaderBeforeTheBodyAfterTheHeaderIsBuiltAgain) {
  showView();
  model_->area.set(Area::startup);
  // Each change builds the header anew, so the button ends up made later than the body. Left where
  // Qt puts new widgets, it would come after the body's stops.
  model_->looking.set(true);
  model_->looking.set(false);
  QCoreApplication::processEvents();
  std::vector<QWidget*> stops;
  for (QWidget* at = view_->nextInFocusChain(); at != view_.get(); at = at->nextInFocusChain()) {
    // Bodies of other areas stay in the focus chain while hidden, and Tab also passes over
    // disabled widgets, so both are left out.
    if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(view_.get()) && at->isEnabled())
      stops.push_back(at);
  }
  // The first stop inside the body; standing ahead of it means standing ahead of them all.
  const auto inBody = std::ranges::find_if(
      stops, [&](const QWidget* stop) { return view_->body()->isAncestorOf(stop); });
  ASSERT_NE(inBody, stops.end()) << "the Startup area has stops of its own";
  const auto checkAgain = std::ranges::find(stops, view_->checkAgain());
  ASSERT_NE(checkAgain, stops.end());
  EXPECT_LT(checkAgain, inBody);
}

TEST_F(MainViewTest, TheHoldBarForAnUnusualEntryWithFilesToHold) {
  showView();
  StartupList list{};
  list.entries = {testing::entryAt(Level::unusual), testing::entryAt(Level::plainScript)};
  // The path tells this row from the first one and is the key it is selected by below.
  list.entries[1].item.path = rimvale::ItemPath("/L/script.plist");
  model_->startup.set(list);
  model_->area.set(Area::startup);
  model_->refreshStartupRows();
  // The test has selected nothing yet, and the bar already offers the first entry.
  ASSERT_NE(view_->holdBar(), nullptr);
  EXPECT_EQ(view_->holdBar()->button()->text(),
            QString::fromStdString(Words::holdName(list.entries[0].item.name())));
  EXPECT_TRUE(view_->holdBar()->button()->isEnabled());
  model_->holdingBusy.set(true);
  EXPECT_FALSE(view_->holdBar()->button()->isEnabled());
  ASSERT_NE(view_->spinner("holdingSpinner"), nullptr);
  EXPECT_EQ(view_->spinner("holdingSpinner")->accessibleName(), "Working on held files");
  model_->holdingBusy.set(false);
  // The selection is copied, changed and set back, since the view follows set().
  crandle::ListSelection<std::string> rows = *model_->rows;
  rows.set("/L/script.plist");
  model_->rows.set(rows);
  // The plain script's row has nothing to hold, so the bar goes.
  EXPECT_EQ(view_->holdBar(), nullptr);
  model_->area.set(Area::status);
  EXPECT_EQ(view_->holdBar(), nullptr);
}

TEST_F(MainViewTest, TheAlertShowsTheMessageAndDoneClearsIt) {
  showView();
  model_->message.set("X");
  ASSERT_NE(view_->alert(), nullptr);
  EXPECT_EQ(view_->alert()->titleText()->text(), "X");
  EXPECT_TRUE(view_->alert()->isVisible());
  EXPECT_EQ(view_->alert()->parentWidget(), view_.get()) << "the window's own card, no dialog";
  EXPECT_LE(view_->alert()->geometry().bottom(), view_->height() - crandle::ui::UndoLine::kBand)
      << "above the undo line's band";
  ASSERT_EQ(view_->alert()->actionButtons().size(), 1u);
  EXPECT_EQ(view_->alert()->actionButtons()[0]->text(), "Done");
  view_->alert()->actionButtons()[0]->click();
  // Events run after the click and again before the card is looked for, so neither the clearing
  // nor the removal has to happen inside the click itself.
  QCoreApplication::processEvents();
  EXPECT_EQ(*model_->message, std::nullopt);
  QCoreApplication::processEvents();
  EXPECT_EQ(view_->alert(), nullptr);
}

TEST_F(MainViewTest, ANewAskReplacesTheSheet) {
  showView();
  const StartupEntry entry = testing::entryAt(Level::unusual);
  model_->trustAsk.set(TrustAsk{.id = base::UUID::random(), .entries = {entry}, .left = {}});
  ASSERT_NE(view_->trustSheet(), nullptr);
  TrustSheet* first = view_->trustSheet();
  // The same entry under a new id: the id alone makes this a different ask.
  const TrustAsk second{.id = base::UUID::random(), .entries = {entry}, .left = {}};
  model_->trustAsk.set(second);
  ASSERT_NE(view_->trustSheet(), nullptr);
  EXPECT_NE(view_->trustSheet(), first);
  EXPECT_EQ(view_->trustSheet()->ask().id, second.id);
  // Taking down the first sheet must not clear the model's ask, which by now is the second one.
  ASSERT_TRUE(*model_->trustAsk);
  EXPECT_EQ((*model_->trustAsk)->id, second.id);
  crandle::ui::testing::savePng(crandle::ui::testing::render(*view_), "main-view");
}

// The view in a window on the stage's manual clock, with the Edit menu built, so the undo
// line's timer and Ctrl+Z run as in the program.
class MainViewNotesTest : public MainViewTest {
 protected:
  MainViewNotesTest() : stage_(MainView::kOpeningSize) {
    // The base fixture's view goes first, so that one view alone follows the model.
    view_.reset();
    menus_.reset(crandle::ui::StandardMenus::build(
        "Tarvik", [] {}, std::nullopt));
    // Owned by the stage's root, so the pointer is not deleted here; a test that deletes the view
    // itself has to clear it.
    shown_ = new MainView(model_, &stage_.root());
    shown_->resize(MainView::kOpeningSize);
    stage_.show();
    // Qt runs shortcuts in the active window, so Ctrl+Z and Return would go unheard without this.
    activate(&stage_.root());
    loop.runUntilIdle();
  }
  static void activate(QWidget* window) {
    window->activateWindow();
    // The window system activates a window in its own time, so the result is waited for.
    ASSERT_TRUE(
        crandle::ui::testing::waitFor([&] { return QApplication::activeWindow() == window; }));
  }
  crandle::ui::CountedConfirm question(bool returnConfirms) {
    return crandle::ui::CountedConfirm(2, "Delete 2 held files for good?", "Gone for good.",
                                       "Delete 2", returnConfirms, [this] { ++runs_; });
  }
  void pressReturn(QWidget* to, bool autoRepeat) {
    // keyClick cannot mark a key as repeating; simulateEvent can, which tells a Return held down
    // from a fresh press.
    QTest::simulateEvent(to, true, Qt::Key_Return, Qt::NoModifier, QString("\r"), autoRepeat);
    QTest::simulateEvent(to, false, Qt::Key_Return, Qt::NoModifier, QString("\r"), autoRepeat);
  }

  // The stage, and the view in it, belong to the derived class and so go before the model in the
  // base.
  crandle::ui::testing::Stage stage_;
  std::unique_ptr<QMenuBar> menus_;
  MainView* shown_ = nullptr;
  int runs_ = 0;
  int undone_ = 0;
};

TEST_F(MainViewNotesTest, TheModelsUndoNoteShowsAtTheFootAndCtrlZOrItsTimeClearsIt) {
  model_->undo.set(crandle::ui::UndoNote("2 held", [this] { ++undone_; }));
  crandle::ui::UndoCard* card = shown_->undoLine().card();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->textLine()->text(), "2 held");
  // The body reaches the foot of the window: no band waits there for a note.
  EXPECT_GT(shown_->body()->mapTo(shown_, QPoint(0, shown_->body()->height())).y(),
            shown_->height() - crandle::ui::UndoLine::kBand)
      << "no empty band under the body";
  EXPECT_LE(card->mapTo(shown_, QPoint(0, card->height())).y(), shown_->height())
      << "the note floats over the body's foot, whole";
  crandle::ui::testing::savePng(crandle::ui::testing::render(*shown_), "main-view-undo");
  // The key goes to the window and not to the card, so it is the menu's Undo that must find the
  // note.
  QTest::keyClick(&stage_.root(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undone_, 1);
  EXPECT_EQ(*model_->undo, std::nullopt);
  EXPECT_EQ(shown_->undoLine().card(), nullptr);

  model_->undo.set(crandle::ui::UndoNote("Trusted Foo.", [this] { ++undone_; }));
  // Reaching the note's full time is enough to end it, and it ends without running its undo: the
  // count stays at 1.
  stage_.clock().advance(crandle::ui::UndoNote::kSeconds);
  EXPECT_EQ(*model_->undo, std::nullopt);
  EXPECT_EQ(undone_, 1);
  QTest::keyClick(&stage_.root(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undone_, 1) << "a note that went undoes nothing";
}

TEST_F(MainViewNotesTest, TheModelsQuestionAsksInAWindowModalSheet) {
  model_->confirming.set(question(true));
  // The host stays the same for both questions, while its dialog is a new one for each; so the
  // dialog is asked for anew every time.
  crandle::ui::ConfirmCount& asked = shown_->confirmation();
  ASSERT_NE(asked.dialog(), nullptr);
  EXPECT_EQ(asked.dialog()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(asked.sheet()->confirmButton()->text(), "Delete 2");
  activate(asked.dialog());
  pressReturn(asked.dialog(), true);
  EXPECT_EQ(runs_, 0) << "a held Return's repeats never confirm";
  // The repeat neither ran the action nor closed the question.
  ASSERT_TRUE(*model_->confirming);
  pressReturn(asked.dialog(), false);
  EXPECT_EQ(runs_, 1);
  EXPECT_EQ(*model_->confirming, std::nullopt);
  QApplication::processEvents();
  EXPECT_EQ(asked.dialog(), nullptr);

  model_->confirming.set(question(false));
  activate(asked.dialog());
  pressReturn(asked.dialog(), false);
  EXPECT_EQ(runs_, 1) << "Return confirms only a question that says so";
  // Escape takes the question back without running its action.
  QTest::keyClick(asked.dialog(), Qt::Key_Escape);
  EXPECT_EQ(*model_->confirming, std::nullopt);
  EXPECT_EQ(runs_, 1);
}

TEST_F(MainViewNotesTest, TheHoldBarHoldsUnderTheSnappyMotion) {
  const tarvik::testing::TestMac mac;
  model_->sources.holding = [&mac](HoldingStore::Helper helper) {
    return mac.holding().asking(std::move(helper));
  };
  // No path leads to a file, so the hold ends in a message, which is how the test sees that it
  // ran.
  model_->sources.node = [](const rimvale::ItemPath&) { return std::optional<rimvale::Node>(); };
  StartupList list{};
  list.entries = {testing::entryAt(Level::unusual)};
  for (const bool reduce : {false, true}) {
    crandle::ui::UiEnv::setReduceMotionOverride(&stage_.root(), reduce);
    model_->startup.set(list);
    model_->area.set(Area::startup);
    model_->refreshStartupRows();
    QApplication::processEvents();
    ASSERT_NE(shown_->holdBar(), nullptr);
    // Nothing in the bar is clicked: Return in the window is what starts the hold.
    QTest::keyClick(&stage_.root(), Qt::Key_Return);
    // A QPointer turns null when its object is deleted, which is what the check after the motion
    // relies on. The search stays among direct children, so a picture deeper in a body is not
    // taken for this one.
    QPointer<crandle::ui::FadePicture> fade =
        shown_->body()->parentWidget()->findChild<crandle::ui::FadePicture*>(
            QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(fade) << reduce;
    EXPECT_DOUBLE_EQ(fade->opacity(), 1);
    const double seconds = crandle::ui::Motion::snappyFor(reduce).duration();
    EXPECT_EQ(seconds > 0.15, !reduce) << "the 0.15 s fade under Reduce Motion";
    // Half the motion, then a whole one more, which is past its end: at 0.15 s the clock goes to
    // 0.075 and then to 0.225.
    stage_.clock().advance(seconds / 2);
    EXPECT_LT(fade->opacity(), 1);
    stage_.clock().advance(seconds);
    // The picture is removed by a deferred delete, which running the clock does not deliver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fade) << "gone once the motion is done";
    loop.runUntilIdle();
    EXPECT_TRUE(model_->message->has_value()) << "the hold ran (its file is not there)";
    // Clears the alert and makes the window active again, so the next pass starts like the first
    // and its Return reaches the hold bar.
    model_->message.set(std::nullopt);
    activate(&stage_.root());
  }
}

TEST_F(MainViewNotesTest, ClosingWithFlightsInTheAirLandsThemAndTheHeldCountIsRightAgain) {
  model_->heldRead.set(true);
  model_->held.set({heldFile("/a"), heldFile("/b"), heldFile("/c")});
  // A flight starts from its row's frame, found by path. The rows are 44 high, so the second
  // starts at 100 + 44.
  model_->motion->rowFrames["/a"] = crandle::ui::WindowRect{300, 100, 400, 44};
  model_->motion->rowFrames["/b"] = crandle::ui::WindowRect{300, 144, 400, 44};
  model_->motion->flyHeld({{"/a", "a"}, {"/b", "b"}});
  ASSERT_EQ(*model_->motion->landingOnHeld, 2);
  // Three held, two of them in the air.
  EXPECT_EQ(shown_->sidebar().areas().at(4).count, 1);
  // The window's content goes with its window, as when the window is closed.
  delete std::exchange(shown_, nullptr);
  // The motion belongs to the model and outlives the view. Flights left in it would have nothing
  // to land them, and the next view would go on showing 1.
  EXPECT_EQ(*model_->motion->landingOnHeld, 0);
  EXPECT_TRUE(model_->motion->flights->empty());
  // A local with a parent: it goes at the end of the test, before the stage, and takes itself out
  // of the stage's children.
  MainView again(model_, &stage_.root());
  EXPECT_EQ(again.sidebar().areas().at(4).count, 3);
}

TEST_F(MainViewNotesTest, TheModelsDeleteQuestionShowsItsCountAndCancelLeavesTheItems) {
  model_->held.set({heldFile("/a"), heldFile("/b")});
  // Asks and deletes nothing yet: the deletion hangs on the answer to the sheet.
  model_->confirmDeleteForGood(*model_->held);
  crandle::ui::ConfirmSheet* sheet = shown_->confirmation().sheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->confirmButton()->text().toStdString(), Words::deleteCount(2));
  sheet->cancelButton()->click();
  // Lets any work that Cancel might have started run, so that the unchanged list below means
  // something.
  loop.runUntilIdle();
  EXPECT_EQ(*model_->confirming, std::nullopt);
  EXPECT_EQ(shown_->confirmation().sheet(), nullptr);
  EXPECT_EQ(model_->held->size(), 2u);
}

}  // namespace
}  // namespace tarvik::screens
