// The window pieces: the overflow tool row, the row icon button, the menu-bar icon card and the
// on-screen watcher.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenu>
#include <QTest>

#include "CrandleUI/glow_switch.h"
#include "CrandleUI/menu_bar_icon_card.h"
#include "CrandleUI/on_screen.h"
#include "CrandleUI/overflow_tool_row.h"
#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/row_icon_button.h"
#include "CrandleUI/testing/recording_calls.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"

namespace crandle::ui {
namespace {

using testing::colorOf;
using testing::pixelNear;

// A stand-alone text measure, ten per letter, so that the widths at which tools overflow don't
// depend on the installed fonts: "Alpha" is 50 wide and "Beta" 40.
double tenPerLetter(const std::string& text) { return 10.0 * static_cast<double>(text.size()); }

// Builds a row whose tools write their title into `ran` when they run. The tools' callbacks hold
// `this`, so the fixture must stay where it is for as long as a tool may run; the row itself
// belongs to the parent widget.
struct ToolRowFixture {
  std::vector<std::string> ran;
  OverflowToolRow* row = nullptr;

  // `gammaEnabled` affects just the tool titled "Gamma"; other titles are enabled whatever its
  // value.
  OverflowToolRow* make(QWidget* parent, int width, bool gammaEnabled = true,
                        std::vector<QString> titles = {"Alpha", "Beta", "Gamma"}) {
    std::vector<OverflowToolRow::Tool> tools;
    for (const QString& title : titles)
      tools.push_back({title, "checkmark", title != "Gamma" || gammaEnabled,
                       [this, title] { ran.push_back(title.toStdString()); }});
    // The second list holds the pinned tools, here one called "Help", which the tests expect to
    // stay a button at every width.
    row = new OverflowToolRow(
        tools, {{"Help", "magnifyingglass", true, [this] { ran.push_back("Help"); }}}, parent);
    row->setMeasurer(tenPerLetter);
    row->resize(width, 30);
    return row;
  }
};

TEST(OverflowToolRowWidgetTest, AllToolsFitWithoutAMenu) {
  testing::Stage stage(QSize(420, 40));
  ToolRowFixture fixture;
  // 404 is the narrowest width that holds all three tools and the pinned one; the next test takes
  // one pixel away.
  OverflowToolRow* row = fixture.make(&stage.root(), 404);
  stage.show();
  EXPECT_EQ(row->shownCount(), 3u);
  EXPECT_EQ(row->moreButton(), nullptr);
  EXPECT_EQ(row->height(), 30);
  ASSERT_EQ(row->pinnedButtons().size(), 1u);
  // The buttons keep the order of the titles, so index 1 is "Beta".
  QTest::mouseClick(row->toolButtons()[1], Qt::LeftButton, {},
                    row->toolButtons()[1]->rect().center());
  EXPECT_EQ(fixture.ran, std::vector<std::string>{"Beta"});
}

TEST(OverflowToolRowWidgetTest, OnePixelShortMovesTheLastToolIntoTheMenu) {
  testing::Stage stage(QSize(420, 40));
  ToolRowFixture fixture;
  OverflowToolRow* row = fixture.make(&stage.root(), 403);
  stage.show();
  EXPECT_EQ(row->shownCount(), 2u);
  MoreButton* more = row->moreButton();
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->popupMode(), QToolButton::InstantPopup);
  // The titles hidden in the menu are the button's accessible value, so a screen reader can tell
  // what is in it without opening it.
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(more);
  ASSERT_NE(access, nullptr);
  EXPECT_EQ(access->text(QAccessible::Value), "Gamma");
  EXPECT_EQ(access->text(QAccessible::Name), "More");
  const QList<QAction*> items = more->menu()->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), "Gamma");
  // trigger() runs the action directly, so no menu has to open and block the test.
  items[0]->trigger();
  EXPECT_EQ(fixture.ran, std::vector<std::string>{"Gamma"});
  // The pinned tool stays at the trailing edge.
  EXPECT_EQ(row->pinnedButtons()[0]->geometry().right(), row->width() - 1);
}

TEST(OverflowToolRowWidgetTest, ADisabledToolNeverRuns) {
  testing::Stage stage(QSize(420, 40));
  ToolRowFixture fixture;
  // A width of 200 sends all three tools into the menu. The disabled one is tried there first, and
  // then as a button once the row is widened to 404.
  OverflowToolRow* row = fixture.make(&stage.root(), 200, false);
  stage.show();
  ASSERT_EQ(row->shownCount(), 0u);
  const QList<QAction*> items = row->moreButton()->menu()->actions();
  ASSERT_EQ(items.size(), 3);
  EXPECT_FALSE(items[2]->isEnabled());
  // Qt ignores trigger() on a disabled action, so this holds as long as the row passes the tool's
  // state on to its menu item.
  items[2]->trigger();
  EXPECT_TRUE(fixture.ran.empty());
  // The stage is shown, so the resize reaches the row at once and the counts below need no event
  // loop pass.
  row->resize(404, 30);
  ASSERT_EQ(row->shownCount(), 3u);
  PillButton* gamma = row->toolButtons()[2];
  EXPECT_FALSE(gamma->isEnabled());
  QTest::mouseClick(gamma, Qt::LeftButton, {}, gamma->rect().center());
  EXPECT_TRUE(fixture.ran.empty());
}

TEST(OverflowToolRowWidgetTest, NoToolsOnlyThePinnedOnes) {
  testing::Stage stage(QSize(420, 40));
  ToolRowFixture fixture;
  OverflowToolRow* row = fixture.make(&stage.root(), 300, true, {});
  stage.show();
  EXPECT_EQ(row->moreButton(), nullptr);
  EXPECT_TRUE(row->toolButtons().empty());
  EXPECT_EQ(row->pinnedButtons().size(), 1u);
}

// Tools are told apart by position and not by title: two with the same title get a button each,
// and each click runs one tool.
TEST(OverflowToolRowWidgetTest, EqualTitlesAreTwoTools) {
  testing::Stage stage(QSize(420, 40));
  ToolRowFixture fixture;
  OverflowToolRow* row = fixture.make(&stage.root(), 300, true, {"Same", "Same"});
  stage.show();
  ASSERT_EQ(row->shownCount(), 2u);
  QTest::mouseClick(row->toolButtons()[0], Qt::LeftButton, {},
                    row->toolButtons()[0]->rect().center());
  QTest::mouseClick(row->toolButtons()[1], Qt::LeftButton, {},
                    row->toolButtons()[1]->rect().center());
  EXPECT_EQ(fixture.ran, (std::vector<std::string>{"Same", "Same"}));
}

TEST(OverflowToolRowWidgetTest, AMenuItemShowsItsTitleLiterally) {
  testing::Stage stage(QSize(420, 40));
  ToolRowFixture fixture;
  // The title has 11 characters and measures 110, which does not fit in 200 beside the pinned
  // tool, so even a single tool goes into the menu.
  OverflowToolRow* row = fixture.make(&stage.root(), 200, true, {"Save & Quit"});
  stage.show();
  const QList<QAction*> items = row->moreButton()->menu()->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), "Save && Quit");  // no "&" taken for a shortcut key
  // The doubled "&" belongs to the menu text alone; holds() gives the title as it was passed in.
  EXPECT_EQ(row->moreButton()->holds(), "Save & Quit");
}

TEST(RowIconButtonTest, LabelNamesItAndDisabledItDoesNothing) {
  testing::Stage stage(QSize(60, 40));
  int pressed = 0;
  auto* button = new RowIconButton(
      "xmark", "Remove", false, [&] { ++pressed; }, &stage.root());
  button->move(10, 8);
  stage.show();
  EXPECT_EQ(button->size(), QSize(24, 24));
  EXPECT_EQ(button->toolTip(), "Remove");
  EXPECT_EQ(button->accessibleName(), "Remove");
  // The centre of the disc, where a press would count if the button were enabled.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(pressed, 0);
  button->setEnabled(true);
  // The corner point is about 15.6 pixels from the centre (12, 12), while a disc that fills the 24
  // pixel square has a radius of 12.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));  // outside the disc
  EXPECT_EQ(pressed, 0);
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(pressed, 1);
}

TEST(MenuBarIconCardTest, TheQuitRowComesWithTheHiddenIcon) {
  testing::Stage stage(QSize(480, 200));
  testing::CallRecord record;
  // Quitting goes to a recorder, so the click on the quit button below adds to `record.quits`
  // instead of ending the test program.
  UiEnv::setMacCalls(&stage.root(), testing::recordingCalls(record));
  std::vector<bool> changes;
  auto* card = new MenuBarIconCard(
      "Tarvik", true, [&](bool on) { changes.push_back(on); }, &stage.root());
  card->resize(440, card->sizeHint().height());
  stage.show();
  EXPECT_EQ(card->showSwitch()->rowTitle()->title()->text(), "Show in the menu bar");
  EXPECT_EQ(card->showSwitch()->rowTitle()->detail()->text(),
            "Open Tarvik again from Applications to get back here while it's hidden.");
  // isVisibleTo(card) asks whether the button would show with the card, whatever the state of the
  // windows above it.
  EXPECT_FALSE(card->quitButton()->isVisibleTo(card));
  // Without a position QTest clicks the middle of the control.
  QTest::mouseClick(card->showSwitch()->control(), Qt::LeftButton);
  EXPECT_EQ(changes, std::vector<bool>{false});
  ASSERT_TRUE(card->quitButton()->isVisibleTo(card));
  EXPECT_EQ(card->quitButton()->text(), "Quit Tarvik");
  // The quit row makes the card taller. The new height and an event loop pass let the layout place
  // the button before its centre is clicked.
  card->resize(440, card->sizeHint().height());
  QApplication::processEvents();
  QTest::mouseClick(card->quitButton(), Qt::LeftButton, {}, card->quitButton()->rect().center());
  EXPECT_EQ(record.quits, 1);
}

// Where no tray can show the icon: the switch keeps the setting but is dimmed and flips nothing,
// its detail says why, and no quit row offers itself, for a value on or off.
TEST(MenuBarIconCardTest, AnUnavailableSwitchIsOffDimmedSaysWhyAndFlipsNothing) {
  for (const bool on : {true, false}) {
    testing::Stage stage(QSize(480, 200));
    std::vector<bool> changes;
    auto* card = new MenuBarIconCard(
        "Tarvik", on, [&](bool wanted) { changes.push_back(wanted); }, &stage.root());
    card->resize(440, card->sizeHint().height());
    stage.show();
    GlowSwitch* control = card->showSwitch()->control();
    // The plain track at its trailing end, where the knob of a switch that is off never is.
    const QRectF track = control->switchRect();
    // Four pixels in from the track's right edge, in the stage's coordinates because the pixels
    // are read from a render of the whole stage.
    const QPoint probe =
        control->mapTo(&stage.root(), QPoint(int(track.right()) - 4, int(track.center().y())));
    // The colour before the switch is dimmed, kept to compare with the one after.
    const QColor available = testing::render(stage.root()).pixelColor(probe);

    card->setUnavailable("No tray here.");
    QApplication::processEvents();
    const QImage shown = testing::render(stage.root());
    testing::savePng(shown, QString("menu-bar-card-unavailable-") + (on ? "on" : "off"));
    EXPECT_EQ(card->showSwitch()->rowTitle()->detail()->text(), "No tray here.");
    EXPECT_FALSE(card->quitButton()->isVisibleTo(card));
    EXPECT_FALSE(card->showSwitch()->isOn()) << "no icon shows, whatever the setting";
    // With the setting on, the first colour comes from a switch drawn on and the second from one
    // drawn off, so they would differ for more reasons than the dimming. The comparison is made
    // just for the setting that is off.
    if (!on) {
      const QColor dimmed = shown.pixelColor(probe);
      const QColor ground = shown.pixelColor(card->mapTo(&stage.root(), QPoint(20, 4)));
      // Compares distances from the card's own lightness, so it holds whether the track is lighter
      // or darker than the card.
      EXPECT_LT(std::abs(dimmed.lightness() - ground.lightness()),
                std::abs(available.lightness() - ground.lightness()))
          << "the switch fades towards the card";
    }
    // Both the control and the row around it are clicked, as either could flip the switch.
    QTest::mouseClick(control, Qt::LeftButton);
    QTest::mouseClick(card->showSwitch(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(card->showSwitch()->isOn());

    // Clearing the reason must bring back what the card was built with: the switch at `on`, the
    // usual detail text, and the quit row if the setting is off.
    card->setUnavailable(std::nullopt);
    EXPECT_EQ(card->showSwitch()->isOn(), on) << "the setting shows again";
    EXPECT_EQ(card->showSwitch()->rowTitle()->detail()->text(),
              "Open Tarvik again from Applications to get back here while it's hidden.");
    EXPECT_EQ(card->quitButton()->isVisibleTo(card), !on);
  }
}

// A window-state source the test drives.
class FakeWindowWatch final : public WindowWatch {
 public:
  // The facts are read through the pointer on each call and are not owned, so they must outlive
  // the watch. Changing them tells nobody until change() is called.
  explicit FakeWindowWatch(WindowFacts* facts) : facts_(facts) {}
  WindowFacts facts() const override { return *facts_; }
  void change() { emit changed(); }
  void close() { emit closing(); }

 private:
  WindowFacts* facts_;
};

// Holds the facts and the way to signal them. The maker's lambda and the watches it makes point
// into this object, so it must stay in place while they are in use.
struct FakeWindows {
  WindowFacts facts{.exists = true};
  // A QPointer turns null when the watch is destroyed, which lets a test see that the watch is
  // gone without owning it.
  QPointer<FakeWindowWatch> watch;
  WindowWatchMaker maker() {
    // The caller of the maker owns the watch; this object just remembers the latest one.
    return [this](QWidget*) {
      auto made = std::make_unique<FakeWindowWatch>(&facts);
      watch = made.get();
      return made;
    };
  }
  // Writes both facts before the one signal, so a listener can't see half a change. The maker must
  // have been used first, or `watch` is null.
  void set(bool visible, bool exposed) {
    facts.visible = visible;
    facts.exposed = exposed;
    watch->change();
  }
};

TEST(OnScreenWidgetTest, ReportsShownCoveredUncoveredAndClosedOnce) {
  testing::ensureApplication();
  QWidget window;
  auto* view = new QWidget(&window);
  FakeWindows windows;
  std::vector<bool> heard;
  bool insideEvent = false;
  bool heardInside = false;
  // The callback notes whether it runs while the change signal is still being sent. It must not:
  // reports are to come later, from the event loop.
  onScreenChange(
      view,
      [&](bool on) {
        heard.push_back(on);
        heardInside = heardInside || insideEvent;
      },
      windows.maker());
  ASSERT_TRUE(windows.watch);
  insideEvent = true;
  windows.set(true, true);
  insideEvent = false;
  // Delivers the queued report. Each later change gets its own pass too, so that two changes don't
  // stand waiting together.
  QApplication::processEvents();
  windows.set(true, false);  // covered
  QApplication::processEvents();
  windows.set(true, true);
  QApplication::processEvents();
  // The close and the change after it both come before the next pass, yet they must give a single
  // false.
  windows.watch->close();
  windows.set(false, false);  // the occlusion change that follows the close
  QApplication::processEvents();
  EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
  EXPECT_FALSE(heardInside);
}

TEST(OnScreenWidgetTest, AViewNeverInAWindowReportsNothing) {
  testing::ensureApplication();
  std::vector<bool> heard;
  {
    QWidget view;
    // No maker is passed, so this runs with the default watch on a view that is never shown.
    onScreenChange(&view, [&](bool on) { heard.push_back(on); });
    QApplication::processEvents();
  }
  // Another pass after the view is gone, to catch a report that its destruction might have queued.
  QApplication::processEvents();
  EXPECT_TRUE(heard.empty());
}

TEST(OnScreenWidgetTest, ANewCallbackWhileVisibleGetsNoReport) {
  testing::ensureApplication();
  QWidget window;
  auto* view = new QWidget(&window);
  FakeWindows windows;
  std::vector<bool> first, second;
  onScreenChange(
      view, [&](bool on) { first.push_back(on); }, windows.maker());
  windows.set(true, true);
  QApplication::processEvents();
  // The second callback replaces the first on the same view. It isn't told the current state,
  // which the view already had; it hears the next change, the false below, and the first hears
  // nothing more.
  onScreenChange(
      view, [&](bool on) { second.push_back(on); }, windows.maker());
  QApplication::processEvents();
  EXPECT_TRUE(second.empty());
  windows.set(true, false);
  QApplication::processEvents();
  EXPECT_EQ(first, std::vector<bool>{true});
  EXPECT_EQ(second, std::vector<bool>{false});
}

TEST(OnScreenWidgetTest, AViewDestroyedWithAReportQueuedOrItsWindowChangingIsSafe) {
  testing::ensureApplication();
  QWidget window;
  FakeWindows windows;
  int calls = 0;
  auto* view = new QWidget(&window);
  onScreenChange(
      view, [&](bool) { ++calls; }, windows.maker());
  windows.set(true, true);  // queued
  // Deleting the view between the change and the event loop pass must drop the queued report, as
  // its callback belongs to a view that no longer exists.
  delete view;
  QApplication::processEvents();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(windows.watch);  // the watch went with the view
}

TEST(OnScreenWidgetTest, TheLiveWatchFollowsARealWindow) {
  testing::ensureApplication();
  QWidget window;
  window.resize(100, 100);
  auto* view = new QWidget(&window);
  std::vector<bool> heard;
  onScreenChange(view, [&](bool on) { heard.push_back(on); });
  window.show();
  // A real window is shown and closed in the window system's own time, so the test waits for the
  // whole list to match. An extra or repeated report would keep it from matching.
  EXPECT_TRUE(testing::waitFor([&] { return heard == std::vector<bool>{true}; }));
  window.close();
  EXPECT_TRUE(testing::waitFor([&] { return heard == (std::vector<bool>{true, false}); }));
}

TEST(WindowPiecesScreenshotTest, RowIconButtonDiscAndOverflowingRow) {
  for (AppearanceMatch match : {AppearanceMatch::light, AppearanceMatch::dark}) {
    const bool dark = match == AppearanceMatch::dark;
    testing::Stage stage(QSize(440, 80), match, Tone{dark ? 0x202020u : 0xFFFFFFu, 1});
    auto* button = new RowIconButton(
        "xmark", "Remove", true, [] {}, &stage.root());
    button->move(10, 44);
    ToolRowFixture fixture;
    // The same 403 as in the test above, one pixel short for three tools, so the picture includes
    // the More button.
    OverflowToolRow* row = fixture.make(&stage.root(), 403);
    row->move(10, 6);
    stage.show();
    const QImage image = testing::render(stage.root());
    testing::savePng(image, dark ? "window-pieces-dark" : "window-pieces-light");
    // The expected colour is worked out from the token as it resolves for this button, laid over
    // the stage's ground, so the same check serves light and dark.
    const QColor disc = testing::over(tokenColor(Surface::control(), button), stage.background());
    // Five pixels in from the button's left edge at half its height: 7 from the centre, well
    // within the disc.
    EXPECT_TRUE(pixelNear(image, QPoint(10 + 5, 44 + 12), disc, 3)) << dark;
    ASSERT_NE(row->moreButton(), nullptr);
  }
}

}  // namespace
}  // namespace crandle::ui
