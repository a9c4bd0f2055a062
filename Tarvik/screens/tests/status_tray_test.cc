// The tray item and its panel over a real model and a recording anchor: the glyph's mark and
// ink, the toggle with its pruning and live-use sampler, the user hiding the item, and what
// the panel shows and does, in light and dark.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "CrandleUI/paint_tokens.h"
#include "CrandleUI/pill_button.h"
#include "CrandleUI/plain_text.h"
#include "CrandleUI/symbols.h"
#include "CrandleUI/testing/screenshot.h"
#include "CrandleUI/ui_env.h"
#include "Tarvik/model/tarvik_model.h"
#include "Tarvik/model/testing/model_fixture.h"
#include "Tarvik/screens/logic/tests/screen_logic_fixture.h"
#include "Tarvik/screens/menu_bar/notice_row.h"
#include "Tarvik/screens/menu_bar/panel_view.h"
#include "Tarvik/screens/menu_bar/status_controller.h"

namespace tarvik::screens {
namespace {

using crandle::ui::AppearanceMatch;

// An item that is always in a tray, whose clicks the test makes.
class RecordingAnchor final : public crandle::ui::StatusAnchor {
 public:
  bool exists() const override { return true; }
  // A fixed rectangle, so the panel has the same anchor in each run.
  std::optional<QRect> iconRect() const override { return QRect(600, 0, 22, 22); }
  // No click position is reported, which leaves iconRect() as the only place this anchor gives.
  std::optional<QPoint> activationPoint() const override { return std::nullopt; }
  // Sends the same signal a real tray item sends, so a test's click takes the controller's normal
  // path.
  void click() { emit activated(); }
};

// Each i gives its own path and a date i seconds before the newest, so download(0), download(1)
// and so on are in newest-first order. The family is the name that the panel's row repeats.
DownloadFinding download(int i) {
  return DownloadFinding{
      .finding = FileFinding{.path = rimvale::ItemPath("/Users/u/Downloads/f" + std::to_string(i)),
                             .hits = {RuleHit{.rule = "mac_stealer_a", .family = "Stealer"}},
                             .bytes = 10,
                             .partial = false},
      .date = base::Date(800'000'000 - i),
      .from = std::nullopt};
}

// Four entries, of which the first `look` are suspicious and the rest normal.
StartupList listWithLooks(int look) {
  StartupList list{};
  for (int i = 0; i < 4; ++i) {
    list.entries.push_back(testing::entryAt(
        i < look ? Level::suspicious : Level::normal,
        tarvik::testing::agent("/Users/u/Library/LaunchAgents/a" + std::to_string(i) + ".plist")));
  }
  return list;
}

// Builds a whole model and controller over recorded sources. Two kinds of time are moved by hand:
// `loop` runs queued work and the sampler's waits, `clock` runs the panel's motion. Advancing one
// does not advance the other.
class StatusTrayTest : public ::testing::Test, protected tarvik::testing::ModelFixture {
 protected:
  StatusTrayTest() {
    // Widgets and pixmaps need the application object, so this comes before the controller is
    // made.
    crandle::ui::testing::ensureApplication();
    testing::useUtc();
    // Each call is one sample. The flag tells whether key readers were asked for too, and `live`
    // is the answer given.
    sources.liveUse = [this](bool keys) {
      samples.push_back(keys);
      return live;
    };
    sources.node = [this](const rimvale::ItemPath& path) -> std::optional<rimvale::Node> {
      // Notes whether the panel was already up at the moment of the look-up, which is how a test
      // proves that pruning comes first. The null check covers look-ups made before the controller
      // exists.
      shownWhenPruned.push_back(controller && controller->panel().isShown());
      // A path ending in "gone" stands for a file that was deleted since it was found.
      if (path.string().ends_with("gone")) return std::nullopt;
      return rimvale::Node{.path = path,
                           .kind = rimvale::Node::Kind::file,
                           .bytes = 10,
                           .fileID = 1,
                           .modified = base::Date(0),
                           .created = base::Date(0),
                           .owner = 0,
                           .mode = 0644,
                           .device = 1};
    };
    // Only counts: the empty report ends the scan at once without touching a disk.
    sources.scan = [this](const auto&, auto&, const auto&) {
      ++scans;
      return ScanReport{};
    };
    // The sources are handed over here, so their functions must be set above this call. The data
    // folder is a path that does not exist, and the saved settings go to the fixture's recorder
    // instead.
    model = TarvikModel::make(
        std::make_shared<const crandle::ui::AppContext>(
            "com.example.tarvik", crandle::AccentPair::tarvik,
            crandle::OwnerConfig(base::PlistDictionary{{"CFBundleName", "Tarvik"}}),
            std::vector<std::string>(), false,
            crandle::StoreFolders::Places{
                .mac = std::nullopt, .dataHome = "/nonexistent/data", .workingFolder = "/"}),
        sources, [] { return Sources(); }, system.calls(), loop, workers,
        {.app = app, .computer = computer});
    auto made = std::make_unique<RecordingAnchor>();
    // The pointer is taken before ownership moves to the controller. It stays good only as long as
    // the controller lives; the same goes for `desktop`.
    anchor = made.get();
    auto switches = std::make_unique<crandle::ui::DesktopSwitches>();
    desktop = switches.get();
    controller = std::make_unique<StatusController>(
        model, std::move(made),
        [this] {
          // The panel's state is read when the callback runs, so an entry with false means the
          // panel was closed before the window was asked for.
          opened.push_back({"window", controller->panel().isShown()});
        },
        [this] {
          opened.push_back({"settings", controller->panel().isShown()});
        },
        clock, std::move(switches));
    // The panel window comes into being with the controller, so the override can only be set after
    // it.
    crandle::ui::UiEnv::setReduceMotionOverride(controller->panel().panelWindow(), true);
  }

  // Asked for afresh at each use: a publish can rebuild the panel's contents, so a label kept from
  // before it may be gone.
  PanelView& view() { return *controller->view(); }
  // Whether the 44-pixel glyph is `ink` inside its outline.
  ::testing::AssertionResult glyphFilledWith(const QColor& ink) const {
    // A pixel ratio of 1.0 makes the pixmap exactly 44 pixels wide, so the point below does not
    // depend on the screen's scale.
    const QImage image = anchor->icon().pixmap(QSize(44, 44), 1.0).toImage();
    return crandle::ui::testing::pixelNear(image, QPoint(25, 18), ink, 2);
  }

  struct Opened {
    std::string what;
    bool panelShown;
    // Lets whole vectors of openings be compared, order included.
    friend bool operator==(const Opened&, const Opened&) = default;
  };

  std::shared_ptr<crandle::ui::ManualClock> clock = std::make_shared<crandle::ui::ManualClock>();
  std::shared_ptr<TarvikModel> model;
  RecordingAnchor* anchor = nullptr;
  crandle::ui::DesktopSwitches* desktop = nullptr;
  std::unique_ptr<StatusController> controller;
  LiveUse live = LiveUse::none;
  // One element for each sample taken, true when key readers were included.
  std::vector<bool> samples;
  // One element for each file looked up, true when the panel was up at the time.
  std::vector<bool> shownWhenPruned;
  std::vector<Opened> opened;
  int scans = 0;
};

TEST_F(StatusTrayTest, TheGlyphTakesItsMarkOnTheLoopTurnAfterThePublish) {
  EXPECT_EQ(anchor->description(), "Tarvik");
  EXPECT_EQ(anchor->toolTip(), "Tarvik");
  // The colour is resolved against the panel's view, so the expected ink follows that view's
  // appearance.
  const QColor ink = crandle::ui::tokenColor(crandle::ui::Ink::primary(), &view());
  EXPECT_TRUE(glyphFilledWith(ink));

  model->downloadFindings.set({download(0)});
  // The publish only queues the update, so the old description must still stand until the loop
  // runs.
  EXPECT_EQ(anchor->description(), "Tarvik") << "not inside the publish";
  loop.runUntilIdle();
  EXPECT_EQ(anchor->description(), "Tarvik, needs attention");
  EXPECT_TRUE(glyphFilledWith(ink)) << "the marked glyph keeps the ink";

  // Both sources are set before the loop turns: with no findings and no suspicious item, the mark
  // goes.
  model->downloadFindings.set({});
  model->startup.set(listWithLooks(0));
  loop.runUntilIdle();
  EXPECT_EQ(anchor->description(), "Tarvik");
  // A suspicious startup item is enough for the mark, with no download finding present.
  model->startup.set(listWithLooks(1));
  loop.runUntilIdle();
  EXPECT_EQ(anchor->description(), "Tarvik, needs attention");
}

TEST_F(StatusTrayTest, TheToggleFirstPrunesThenSamplesTwoSecondsAfterEachSampleUntilAClose) {
  DownloadFinding gone = download(1);
  // This path makes the node source answer with nothing, so pruning must drop the finding.
  gone.finding.path = rimvale::ItemPath("/Users/u/Downloads/gone");
  model->downloadFindings.set({download(0), gone});
  anchor->click();
  // Two findings, two look-ups, both while the panel was still hidden. Had it opened first, the
  // user could have seen a row for a missing file.
  EXPECT_EQ(shownWhenPruned, (std::vector<bool>{false, false}));
  ASSERT_TRUE(controller->panel().isShown());
  EXPECT_EQ(model->downloadFindings->size(), 1u);
  // The first sample is queued by the click, not taken inside it.
  loop.runUntilIdle();
  EXPECT_EQ(samples, std::vector<bool>{true}) << "one sample at the open, key readers too";
  // 1.9 s is just short of the interval and the next 0.1 s completes it, so the second sample
  // comes at 2.0 s.
  loop.advance(1.9);
  EXPECT_EQ(samples.size(), 1u);
  loop.advance(0.1);
  EXPECT_EQ(samples.size(), 2u);

  anchor->click();  // closes it
  EXPECT_FALSE(controller->panel().isShown());
  EXPECT_FALSE(controller->sampling());
  // Ten seconds would hold five more samples if the sampler were still running.
  loop.advance(10);
  EXPECT_EQ(samples.size(), 2u);

  // Escape and a desktop switch close it as a click does.
  clock->advance(1);
  // Opens it again for the next way of closing; the clock was moved on first so that the earlier
  // motion is over.
  anchor->click();
  loop.runUntilIdle();
  EXPECT_EQ(samples.size(), 3u);
  QTest::keyClick(controller->panel().panelWindow(), Qt::Key_Escape);
  EXPECT_FALSE(controller->sampling());
  clock->advance(1);
  anchor->click();
  // The desktop switches before the loop has run, so the sample queued by the open is still taken
  // and the count goes from 3 to 4. No other follows in the ten seconds after it.
  emit desktop->switched();
  loop.advance(10);
  EXPECT_EQ(samples.size(), 4u);
  EXPECT_FALSE(controller->sampling());
}

TEST_F(StatusTrayTest, TwoQuickTogglesTakeOneSample) {
  controller->toggle();
  // Closes the panel before the loop has turned. The queued first sample still runs once, but
  // finds the panel closed and plans no next one.
  controller->toggle();
  loop.runUntilIdle();
  loop.advance(10);
  EXPECT_EQ(samples.size(), 1u);
  EXPECT_FALSE(controller->sampling());
}

TEST_F(StatusTrayTest, TheUserHidingTheItemSavesShowIconOnceAndApplyingItWritesNothing) {
  // A baseline, because only the writes made from here on matter.
  const int before = app->writes;
  emit anchor->visibilityChanged(false);  // the user took it away
  EXPECT_FALSE(model->settings->showIcon);
  EXPECT_EQ(app->writes, before + 1);
  // The setting is already off, so following it must not be taken for another act of the user;
  // otherwise each start would save again.
  anchor->setVisible(false);  // the start-up code follows the setting
  EXPECT_EQ(app->writes, before + 1);

  TarvikSettings on = *model->settings;
  on.showIcon = true;
  // This is the second write. Showing the item afterwards must not add a third.
  model->setSettings(on);
  anchor->setVisible(true);
  EXPECT_EQ(app->writes, before + 2) << "only the setting's own save";
}

TEST_F(StatusTrayTest, ThePanelSaysWhatWaitsAndWhatRan) {
  EXPECT_EQ(view().count(), nullptr) << "no count before the first look";
  // The count line exists only once a startup list has been published, even an empty-handed one.
  // The panel is never opened in this test: its view follows the model while hidden.
  model->startup.set(listWithLooks(0));
  ASSERT_NE(view().count(), nullptr);
  EXPECT_EQ(view().count()->text(), "Nothing needs a look");
  model->startup.set(listWithLooks(2));
  EXPECT_EQ(view().count()->text(), "2 things need a look");

  LiveUse using_ = LiveUse::none;
  using_.microphone = {LiveProgram{.name = "Zoom"}};
  using_.cameraOn = true;
  // Three kinds of use are set but only two lines are expected: key readers get no line in the
  // panel.
  using_.keys = {LiveProgram{.name = "Keys"}};
  model->live.set(using_);
  ASSERT_EQ(view().liveLines().size(), 2u);
  EXPECT_EQ(view().liveLines()[0]->text(), "Zoom is using the microphone now.");
  EXPECT_EQ(view().liveLines()[1]->text(),
            "The camera is on. Tarvik can't see which app turned it on.");

  std::vector<DownloadFinding> five;
  // Five findings give three rows, so the panel stays short.
  for (int i = 0; i < 5; ++i) five.push_back(download(i));
  model->downloadFindings.set(five);
  ASSERT_EQ(view().downloadRows().size(), 3u);
  EXPECT_EQ(view().downloadRows()[0]->title()->text(), "f0 matches a rule for known Mac malware");
  EXPECT_EQ(view().downloadRows()[0]->line()->text(), "The rule names Stealer.");
  EXPECT_NE(view().downloadRows()[0]->showButton(), nullptr);
  EXPECT_TRUE(crandle::ui::hasSymbol("arrow.down.circle"));

  EXPECT_EQ(view().scanLine()->text(), "No scan since Tarvik opened.");
  EXPECT_EQ(view().scheduleLine(), nullptr) << "scheduled scans are off by default";
  model->lastScan.set(LastScan{.plan = ScanPlan::quick(),
                               .at = base::Date(800'000'000),
                               .matched = 0,
                               .areas = {},
                               .places = {}});
  // Only the start and the end are compared, since the time in between is worded elsewhere.
  EXPECT_TRUE(view().scanLine()->text().startsWith("Last scan: Quick Scan, "));
  EXPECT_TRUE(view().scanLine()->text().endsWith(". Nothing found in what Tarvik checked."));
  TarvikSettings daily = *model->settings;
  daily.scheduled = ScheduledScan::quickDaily;
  model->setSettings(daily);
  // The wait reason shows only because a schedule was switched on just above; without one there is
  // no schedule line.
  model->scheduleWait.set(Schedule::Why::battery);
  ASSERT_NE(view().scheduleLine(), nullptr);
  EXPECT_EQ(view().scheduleLine()->text(), "A Quick Scan each day: waiting for power.");
  // A running scan takes the place of the last scan's line and turns Quick Scan off, so a second
  // scan cannot be started from here.
  model->scanPhase.set(ScanPhase{ScanPhase::Running{ScanProgress(true, std::nullopt, {}, {}, {})}});
  EXPECT_EQ(view().scanLine()->text(), "A scan is running.");
  EXPECT_FALSE(view().quickScan()->isEnabled());

  EXPECT_EQ(view().openApp()->text(), "Open Tarvik");
  EXPECT_EQ(view().settings()->text(), QString::fromUtf8("Settings\u2026"));
  EXPECT_TRUE(view().quickScan()->prominent());
}

TEST_F(StatusTrayTest, APublishThatChangesNothingShownLeavesThePanelAsItIs) {
  // The label's address stands for the panel's contents: the same pointer afterwards means nothing
  // was rebuilt.
  const crandle::ui::PlainText* scan = view().scanLine();
  LiveUse keysOnly = LiveUse::none;
  keysOnly.keys = {LiveProgram{.name = "Keys"}};
  model->live.set(keysOnly);  // key readers are not shown here
  // Publishes the value already held, which must count as no change.
  model->scanPhase.set(*model->scanPhase);
  EXPECT_EQ(view().scanLine(), scan);
  model->lastScan.set(LastScan{.plan = ScanPlan::full(),
                               .at = base::Date(800'000'000),
                               .matched = 2,
                               .areas = {},
                               .places = {}});
  // The old pointer is only compared, never followed, as its label may have been deleted in the
  // rebuild.
  EXPECT_NE(view().scanLine(), scan);
  EXPECT_TRUE(view().scanLine()->text().endsWith(". 2 files matched a rule."));
}

TEST_F(StatusTrayTest, EveryWayOutClosesThePanelBeforeTheWindowOpens) {
  model->downloadFindings.set({download(0)});
  controller->toggle();
  QTest::mouseClick(view().downloadRows()[0]->showButton(), Qt::LeftButton);
  EXPECT_EQ(*model->area, Area::scan) << "the finding is shown";
  // The click on the finding's button opened the window once, with the panel already closed.
  EXPECT_EQ(opened, (std::vector<Opened>{{"window", false}}));
  EXPECT_FALSE(controller->sampling());

  // Each way out closes the panel, so it has to be opened again before the next click.
  controller->toggle();
  QTest::mouseClick(view().settings(), Qt::LeftButton);
  controller->toggle();
  QTest::mouseClick(view().quickScan(), Qt::LeftButton);
  // The scan does not have to start inside the click, so the loop runs before the scans are
  // counted.
  loop.runUntilIdle();
  EXPECT_EQ(opened,
            (std::vector<Opened>{{"window", false}, {"settings", false}, {"window", false}}));
  // Of the three ways out only Quick Scan starts a scan.
  EXPECT_EQ(scans, 1);
}

// The panel is as tall as what it shows: its last line, whole, ends the inset above its foot,
// at its first show and after what it shows changed while it stays open.
TEST_F(StatusTrayTest, ThePanelIsAsTallAsItsContent) {
  QWidget* window = controller->panel().panelWindow();
  // Measures the panel against its lowest visible text. It is called after each change, and the
  // label names both the failing step and the saved picture.
  const auto expectFits = [&](const char* when) {
    SCOPED_TRACE(when);
    clock->advance(1);  // past the panel's motion
    // Two passes, since laying out in the first can post events that only the second delivers.
    QApplication::processEvents();
    QApplication::processEvents();
    const crandle::ui::PlainText* last = nullptr;
    int bottom = 0;
    for (const QWidget* child : view().findChildren<QWidget*>()) {
      const auto* text = dynamic_cast<const crandle::ui::PlainText*>(child);
      // Hidden texts keep a position but take no part in the visible height.
      if (!text || !text->isVisibleTo(&view())) continue;
      const int textBottom = text->mapTo(window, QPoint(0, text->height())).y();
      if (textBottom > bottom) bottom = textBottom, last = text;
    }
    // A failed ASSERT returns from this lambda only, so the later steps still run.
    ASSERT_NE(last, nullptr);
    // A line cut short would still have a bottom edge, so its height is checked before the panel
    // is measured by it.
    EXPECT_EQ(last->height(), last->heightForWidth(last->width())) << "the last line is whole";
    EXPECT_EQ(window->height(), bottom + PanelView::kInset) << last->text().toStdString();
    crandle::ui::testing::savePng(crandle::ui::testing::render(*window),
                                  QString("status-tray-fits-") + when);
  };
  model->startup.set(listWithLooks(2));
  controller->toggle();
  expectFits("first-show");
  model->startup.set(listWithLooks(1));
  expectFits("counted");
  model->lastScan.set(LastScan{.plan = ScanPlan::quick(),
                               .at = base::Date(800'000'000),
                               .matched = 3,
                               .areas = {},
                               .places = {}});
  expectFits("scanned");
  model->downloadFindings.set({download(0), download(1)});
  expectFits("downloads");
  // Taking the rows away again checks that the panel shrinks as well as grows.
  model->downloadFindings.set({});
  expectFits("downloads-gone");
  LiveUse using_ = LiveUse::none;
  using_.microphone = {LiveProgram{.name = "Zoom"}};
  using_.cameraOn = true;
  // Live use, settings and the wait reason are published one after another before a single
  // measurement, so the height must be right after several rebuilds in a row.
  model->live.set(using_);
  TarvikSettings daily = *model->settings;
  daily.scheduled = ScheduledScan::quickDaily;
  model->setSettings(daily);
  model->scheduleWait.set(Schedule::Why::battery);
  expectFits("live-and-scheduled");
  // Closes and reopens with the same contents, so a height kept from an earlier show would be
  // caught.
  controller->toggle();
  controller->toggle();
  expectFits("shown-again");
}

class StatusTrayLookTest : public StatusTrayTest,
                           public ::testing::WithParamInterface<AppearanceMatch> {};

TEST_P(StatusTrayLookTest, ThePanelIs380WideWithAnInsetOf18) {
  const AppearanceMatch look = GetParam();
  // Set before the panel opens, so its first paint is already in the wanted look.
  crandle::ui::UiEnv::setAppearance(controller->panel().panelWindow(), look);
  model->startup.set(listWithLooks(1));
  model->downloadFindings.set({download(0)});
  controller->toggle();
  clock->advance(1);  // past the panel's motion
  QApplication::processEvents();
  QWidget* window = controller->panel().panelWindow();
  EXPECT_EQ(window->width(), PanelView::kWidth);
  // Read and checked before the publish below, since the rebuild may replace this label.
  const crandle::ui::PlainText* name = view().name();
  EXPECT_EQ(name->text(), "Tarvik");
  EXPECT_EQ(name->mapTo(&view(), QPoint(0, 0)), QPoint(PanelView::kInset, PanelView::kInset));
  LiveUse sample = LiveUse::none;
  sample.cameraOn = true;
  model->live.set(sample);  // rebuilt while shown
  QApplication::processEvents();
  const QImage image = crandle::ui::testing::render(*window);
  crandle::ui::testing::savePng(
      image, QString("status-tray-panel-") + (look == AppearanceMatch::dark ? "dark" : "light"));
  // The width must hold after the rebuild too, whatever the new line's length.
  EXPECT_EQ(image.width(), PanelView::kWidth);
}

INSTANTIATE_TEST_SUITE_P(Looks, StatusTrayLookTest,
                         ::testing::Values(AppearanceMatch::light, AppearanceMatch::dark),
                         [](const auto& info) {
                           // Names the cases by look instead of by index. Test names allow only
                           // letters, digits and underscores, which both words keep to.
                           return info.param == AppearanceMatch::dark ? "dark" : "light";
                         });

}  // namespace
}  // namespace tarvik::screens
